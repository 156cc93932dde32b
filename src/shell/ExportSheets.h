// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's side of an export: the save panel with its choices, the queue of exports asked for
// and the exports panel that shows it, and the message each export ends with. The export itself is
// the export controller's, the same one the command line drives; this class only asks, queues, shows
// and forwards. An export asked for while another runs waits its turn, exactly as it was asked for.

#include "export/ExportController.h"
#include "export/ExportQueue.h"
#include "export/ExportVideoState.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <deque>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QFileDialog;
class QLabel;
class QProgressBar;
class QSpinBox;
class QWidget;

namespace camdeck {

class ExportChoices;
class ExportQueue;
class ExportsPanel;
struct TranscodeBatchResult;

// What the export needs from the rest of the window; any may be empty.
struct ExportSheetsHooks {
    std::function<void(ExportVideoState&)> readCurrentVideo; // the loaded video, zoom and ranges
    std::function<void()> pausePlayback;
    std::function<void(const std::vector<QString>& sources)> transcodeForExport;
};

// How a finished movie is opened from its message; tests replace both.
struct MovieOpeners {
    std::function<bool(const QUrl& url)> play;        // the desktop's default player; false: none
    std::function<void(const QString& movie)> reveal; // the movie selected in the file manager
};

class ExportSheets : public QObject {
    Q_OBJECT
public:
    explicit ExportSheets(QWidget* window, QObject* parent = nullptr);
    ~ExportSheets() override;

    void setHooks(ExportSheetsHooks hooks) { hooks_ = std::move(hooks); }
    void setMovieOpeners(MovieOpeners openers) { openers_ = std::move(openers); }

    // Actions.
    void exportCurrentVideo(); // opens the save panel
    // Opens the same save panel for one movie of minutes across videos (several rows, a calendar
    // day), in time order; an empty span is said to have nothing to export.
    void exportSpan(std::vector<SpanMinute> span);
    void cancelExport(); // the running export
    void showExports();  // the exports panel, put away earlier
    // Quitting (File ▸ Quit, closing the window): true when no export is running or waiting. Else
    // asks "Quit and cancel N exports?" (Cancel is the default) and false; on Quit, every export is
    // cancelled and `quit` is called.
    bool mayQuit(std::function<void()> quit);
    // A re-encoding batch made for the running export ended; one that was cancelled or could not
    // run ends that export.
    void reEncodingEnded(const TranscodeBatchResult& result);
    // After a re-encoding batch for this export: the same destination and size, on the new files
    // (`reencoded`, the files the batch wrote).
    void exportTranscoded(const std::vector<QString>& reencoded = {});

    // The save panel's outcome: a chosen file (empty when the panel was cancelled).
    void saveFileChosen(const QString& chosenPath);

    // The file the panel's choice stands for: "mp4" is the only file type, added when missing.
    static QString exportPathForChoice(const QString& chosenPath);
    // The identifier of the size pop-up's selected item: the export preset's name.
    QString selectedPresetName() const;

    ExportController& controller() { return controller_; }
    ExportQueue& queue() const { return *queue_; }
    ExportsPanel& exportsPanel() const { return *panel_; }
    // Exports running or waiting.
    int pendingCount() const;
    QFileDialog* savePanel() const { return savePanel_; }
    QWidget* exportOptionsView() const;
    QComboBox* exportSizePopUp() const;
    // "Burn in date, time and speed": remembered in the settings.
    QCheckBox* burnInCheckbox() const;
    // "Every frame (as recorded)" or "30 frames per second": remembered in the settings.
    QComboBox* frameRatePopUp() const;
    // "Grid", "Wide" or "Row" for every camera; remembered. The sizes follow it and the video.
    QComboBox* layoutPopUp() const;
    QCheckBox* telemetryFileCheckbox() const;
    // "Real time", or a timelapse 2 to 120 times faster; remembered.
    QSpinBox* speedBox() const;
    QDialog* exportProgressSheet() const;
    QLabel* exportStatusLabel() const;
    QProgressBar* exportProgressBar() const;

    // The informative text of a failed export's message: why, and what is left of it. `earlierFile`:
    // a file was at the destination before the export (it is still there, as it was).
    static QString failureDetails(const QString& error, const QString& destination, bool earlierFile);

signals:
    void exportEnded(camdeck::ExportOutcome outcome, const QString& error);
    void pendingCountChanged(int count);

private:
    void buildSavePanel();
    // The folder of the last export, else the desktop's Videos folder, else home.
    void openSavePanel(const QString& title, const QString& suggestedName);
    // After an export: the car's telemetry beside the movie, when asked for and there is any.
    void wireController();
    void startQueued(const QueuedExport& job);
    // The running export has ended: its message, then the next export.
    void finishExport(ExportOutcome outcome, const QString& error);
    void showExportedMessage(const QString& movie, const std::vector<QString>& damaged);
    // One export's result at a time: those that end while the user is away wait behind the one shown,
    // rather than piling up over the window, and each comes up as the one before is closed.
    void presentResult(QMessageBox* box);
    void presentNextResult();

    QWidget* window_;
    ExportSheetsHooks hooks_;
    MovieOpeners openers_;
    ExportVideoState panelState_;   // the video the save panel is open for
    ExportVideoState runningState_; // the running export's, as it was asked for
    ExportController controller_;
    QFileDialog* savePanel_ = nullptr;
    ExportChoices* choices_ = nullptr;
    ExportQueue* queue_ = nullptr;
    ExportsPanel* panel_ = nullptr;
    // Of the running export.
    QString destination_;
    bool earlierFile_ = false; // a file was at the destination when it started
    QPointer<QMessageBox> quitQuestion_;
    QPointer<QMessageBox> shownResult_;
    std::deque<QPointer<QMessageBox>> waitingResults_;
    bool quitting_ = false;
};

} // namespace camdeck
