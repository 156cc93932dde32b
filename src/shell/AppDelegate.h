// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's hub. It builds the main window from its interface file, composes one object
// per subsystem (the scan and the list controller, the list's arrangement and presentation, the file
// commands, the folder selection, the map, the playback session), wires them together at launch and
// answers the window's menus and keys.

#include "calendar/CalendarMonthlyView.h"
#include "library/Camera.h"
#include "library/LibraryScan.h"
#include "library/VideoListController.h"
#include "platform/FileManager.h"
#include "shell/MenuValidation.h"
#include "shell/PlaybackSession.h"
#include "shell/TileFetcher.h"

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
class ListNotice;
class ListArrangement;
class MapPopover;
class NoticeBar;
class VideoListProxy;
class VideoListView;
class MainWindow;
class SegmentedControl;
class TelemetryPresenter;
class VideoTableModel;
class WindowStateKeeper;

// What the application reaches outside itself; tests replace these so nothing leaves the machine.
struct AppServices {
    platform::UrlOpener openUrl; // web pages and folders; default: the desktop's
    std::function<std::shared_ptr<TileFetcher>()> makeTileFetcher;
    QString mountInfoPath; // default: /proc/self/mountinfo
    QString sysClassBlock; // default: /sys/class/block
};

class AboutDialog;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(AppServices services = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // An open request from outside (the command line): always accepted.
    bool applicationOpenFile(const QString& path);
    void loadFolder(const QString& path);

    // Actions.
    void selectTeslaCamFolder();
    void openTeslacamFolder();
    void toggleAutodetectTeslaCam();
    void terminateTeslaCam();
    void changeShowSelection();
    void changeDisplayedVideos();
    void sortPopUpMenuItemSelected(QAction* item);
    void flagSelected();
    void deleteSelected();
    void showInFinderWithSender();
    void showMapPopover();
    void checkForUpdates();
    void showHelp();
    void rateKilnor();
    void reportAnIssue();
    void showAbout();
    void menuActionSetRate(QAction* item);
    void togglePlayerControlsVisibility();

    // Titles and enabled states of every tagged menu item, as the menus are about to show.
    void validateMenus();
    MenuState menuState() const;
    // The list's selection handling: one video plays, none or several unload the player.
    void tableViewSelectionDidChange();
    bool windowKeyDown(int keyCode);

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
    PlaybackSession& playbackSession() { return *playback_; }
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
    TelemetryPresenter* telemetry() const { return telemetry_; }
    const Ui::MainWindow& ui() const { return *ui_; }
    const std::map<Camera, QWidget*>& playerViews() const { return playerViews_; }

private:
    void buildInterface();
    void connectActions();
    void mapCameraViews();
    void insertUpdateMenuItem();
    void restoreSettings();
    void selectedDateChanged();
    void weeksInMonthChanged();
    void setRate(int value);
    // No folder open, or an open one without videos: the list area says so.
    void updateListNotice();

    AppServices services_;
    std::unique_ptr<Ui::MainWindow> ui_;
    std::unique_ptr<MainWindow> window_;
    QAction* checkForUpdatesItem_ = nullptr;

    VideoListController tableArrayController_;
    LibraryScan scan_;
    std::unique_ptr<PlaybackSession> playback_;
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
    QPointer<AboutDialog> aboutDialog_;
    TelemetryPresenter* telemetry_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    std::map<Camera, QWidget*> playerViews_;
};

} // namespace camdeck
