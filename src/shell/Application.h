// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application: it builds the main window from its interface file and composes one object per
// subsystem (the scan and the list controller, the list's arrangement and presentation, the file
// commands, the folder selection, the map, the playback session and its menu, the help menu), wired
// together by their signals.

#include "calendar/CalendarMonthlyView.h"
#include "library/Camera.h"
#include "library/LibraryScan.h"
#include "library/VideoListController.h"
#include "shell/AppServices.h"
#include "shell/WindowPlaybackSession.h"
#include "transcoding/BackgroundRecovery.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QFileDialog;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;
class QWidget;

namespace Ui {
class MainWindow;
} // namespace Ui

namespace camdeck {

class CalendarView;
class ExportCommands;
class FileCommands;
class FolderSelection;
class FullScreenMode;
class HelpMenu;
class PlaybackMenu;
class ListNotice;
class ListArrangement;
class MapPopover;
class NoticeBar;
class VideoListProxy;
class VideoListView;
class MainWindow;
class SegmentedControl;
class TelemetryPresenter;
class VideoMenu;
class VideoTableModel;
class WindowStateKeeper;

class AboutDialog;

class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(AppServices services = {}, QObject* parent = nullptr);
    ~Application() override;

    // Restores the settings and shows the launch sheet; the window is shown first.
    void start();
    // A folder from outside the window (the command line, a second `camdeck FOLDER`, a drop): opened
    // and added to Open Recent.
    void openFolderFromOutside(const QString& path);
    void loadFolder(const QString& path);

    // Commands of the menus and controls.
    void selectTeslaCamFolder();
    void flagSelected();
    void deleteSelected();
    void revealInFileManager();
    void showMapPopover();
    // The list's selection: one video plays, none or several unload the player.
    void playSelectedVideo();

    // Interface objects and subsystems, for the window's own code and for tests.
    MainWindow* window() const { return window_.get(); }
    FolderSelection& folderSelection() const { return *folderSelection_; }
    QDialog* selectionWindow() const;
    QFileDialog* folderChooser() const;
    VideoListView* tableView() const;
    VideoTableModel* tableModel() const { return model_; }
    // What the list shows of the table model, in its order.
    VideoListProxy* shownVideos() const { return shown_; }
    VideoListController& tableArrayController() { return tableArrayController_; }
    LibraryScan& scan() { return scan_; }
    WindowPlaybackSession& playbackSession() { return *playback_; }
    CalendarView* calendarView() const;
    // The calendar's month grid: the shown month, the selected day and the per-day counts.
    CalendarMonthlyView& daySelection() const;
    ListArrangement& listArrangement() { return *arrangement_; }
    FileCommands& fileCommands() { return *fileCommands_; }
    // Above the video list: what the last scan could not list (encrypted clips).
    NoticeBar& noticeBar() { return *noticeBar_; }
    ExportCommands& exportCommands() { return *exportCommands_; }
    MapPopover* mapPopover() const { return mapPopover_; }
    ListNotice* listNotice() const { return listNotice_; }
    AboutDialog* aboutDialog() const;
    HelpMenu& helpMenu() const { return *helpMenu_; }
    PlaybackMenu& playbackMenu() const { return *playbackMenu_; }
    FullScreenMode& fullScreen() const { return *fullScreen_; }
    TelemetryPresenter* telemetry() const { return telemetry_; }
    const Ui::MainWindow& ui() const { return *ui_; }
    const std::map<Camera, QWidget*>& playerViews() const { return playerViews_; }

private:
    void buildInterface();
    void connectActions();
    void mapCameraViews();
    void restoreSettings();
    void selectedDateChanged();
    void weeksInMonthChanged();
    // The commands on the selected videos are enabled for the selection they can act on.
    void updateSelectionActions();
    // No folder open, or an open one without videos: the list area says so.
    void updateListNotice();
    // The second half of loadFolder, once interrupted re-encodings in it are recovered.
    void showFolder(const QString& path, const std::vector<RecoveredBatch>& recovered);

    AppServices services_;
    std::unique_ptr<Ui::MainWindow> ui_;
    std::unique_ptr<MainWindow> window_;

    VideoListController tableArrayController_;
    LibraryScan scan_;
    std::unique_ptr<WindowPlaybackSession> playback_;
    VideoTableModel* model_ = nullptr;
    VideoListProxy* shown_ = nullptr;
    ListArrangement* arrangement_ = nullptr;
    FileCommands* fileCommands_ = nullptr;
    NoticeBar* noticeBar_ = nullptr;
    ExportCommands* exportCommands_ = nullptr;
    FolderSelection* folderSelection_ = nullptr;
    MapPopover* mapPopover_ = nullptr;
    WindowStateKeeper* windowStateKeeper_ = nullptr;
    ListNotice* listNotice_ = nullptr;
    HelpMenu* helpMenu_ = nullptr;
    PlaybackMenu* playbackMenu_ = nullptr;
    FullScreenMode* fullScreen_ = nullptr;
    TelemetryPresenter* telemetry_ = nullptr;
    VideoMenu* videoMenu_ = nullptr;
    std::map<Camera, QWidget*> playerViews_;
    BackgroundRecovery recovery_;
    QString folderAfterRecovery_; // asked for while a recovery was under way
};

} // namespace camdeck
