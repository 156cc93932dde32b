// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ExportSheets.h"

#include "export/ExportDestination.h"
#include "export/ExportSpan.h"
#include "library/PrintableText.h"
#include "media/ExportPreset.h"
#include "platform/FileManager.h"
#include "platform/Settings.h"
#include "shell/ExportChoices.h"
#include "shell/ExportsPanel.h"
#include "shell/ProgressSheet.h"
#include "shell/ShellLog.h"
#include "telemetry/MovieTelemetry.h"
#include "transcoding/TranscodeController.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <cmath>

namespace camdeck {

// Takes an export from the save panel to its closing message. exportCurrentVideo or exportSpan
// fills panelState_ and opens the panel; saveFileChosen checks the chosen file and queues a job
// holding a copy of that state. The queue calls startQueued, which copies the job into
// runningState_, the state controller_ was built on, and the controller's callbacks lead to
// finishExport, which shows the result and lets the queue move on. Keeping two states lets the
// panel be used again during an export. The queue must exist before the exports panel, and both
// before the controller's callbacks are wired.
ExportSheets::ExportSheets(QWidget* window, QObject* parent)
    : QObject(parent), window_(window), controller_(runningState_) {
    openers_.play = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    openers_.reveal = [](const QString& movie) { platform::revealInFileManager({movie}); };
    buildSavePanel();

    queue_ = new ExportQueue(
        {[this](const QueuedExport& job) { startQueued(job); }, [this] { controller_.cancelExport(); }},
        this);
    connect(queue_, &ExportQueue::pendingCountChanged, this, &ExportSheets::pendingCountChanged);
    panel_ = new ExportsPanel(window_, *queue_, this);
    wireController();
}

ExportSheets::~ExportSheets() {
    // The sheets may already be gone with the window; a session ending now must not reach them.
    controller_.setCallbacks({});
}

void ExportSheets::buildSavePanel() {
    // Qt's own dialog: a desktop's native one cannot carry the size pop-up.
    savePanel_ = new QFileDialog(window_, tr("Export Video"));
    savePanel_->setOption(QFileDialog::DontUseNativeDialog);
    savePanel_->setAcceptMode(QFileDialog::AcceptSave);
    savePanel_->setFileMode(QFileDialog::AnyFile);
    savePanel_->setNameFilter(tr("MPEG-4 movie (*.mp4)"));
    savePanel_->setDefaultSuffix(QStringLiteral("mp4"));
    savePanel_->setWindowModality(Qt::WindowModal);

    // The choices keep a reference to panelState_, not a copy. That state is therefore refilled in
    // place, and choices_->refresh() has to follow before the panel is shown.
    choices_ = new ExportChoices(panelState_, savePanel_, this);
    // Qt's own file dialog lays itself out in a grid; the options go in a new row below, across
    // its full width. With another kind of layout they would not be placed in it.
    if (auto* grid = qobject_cast<QGridLayout*>(savePanel_->layout()))
        grid->addWidget(choices_->view(), grid->rowCount(), 0, 1, grid->columnCount());

    // Fires for both accepting and cancelling. Cancelling becomes an empty path, which
    // saveFileChosen ignores.
    connect(savePanel_, &QFileDialog::finished, this, [this](int result) {
        const QStringList chosen = savePanel_->selectedFiles();
        saveFileChosen(result == QDialog::Accepted && !chosen.isEmpty() ? chosen.front() : QString());
    });
}

void ExportSheets::wireController() {
    ExportCallbacks callbacks;
    // Playback pauses when the export is asked for (saveFileChosen), not when a waiting one starts.
    callbacks.showProgressSheet = [this](const QString& status) {
        panel_->statusLabel()->setText(status);
        queue_->restartClock();
    };
    // The controller reports 0 to 100 and the queue is given a fraction: 45 becomes 0.45.
    callbacks.setProgress = [this](double percent) { queue_->setProgress(percent / 100.0); };
    callbacks.nothingToExport = [this] {
        finishExport(ExportOutcome::failed, tr("No footage of this video was found."));
    };
    // The export still counts as running while its footage is re-encoded, as finishExport is not
    // called here. It goes on through exportTranscoded, or ends through reEncodingEnded.
    callbacks.transcodeForExport = [this](const std::vector<QString>& sources) {
        if (hooks_.transcodeForExport)
            hooks_.transcodeForExport(sources);
    };
    // The telemetry file is written on the export's thread; footage without telemetry simply has
    // none to save.
    callbacks.telemetryFileEnded = [this](telemetry::SidecarOutcome outcome, const QString& error) {
        if (outcome == telemetry::SidecarOutcome::failed)
            showSheetMessage(window_, tr("Telemetry Not Saved"),
                             tr("The movie was exported, but its telemetry file could not be written."),
                             error);
    };
    callbacks.exportEnded = [this](ExportOutcome outcome, const QString& error) {
        finishExport(outcome, error);
    };
    controller_.setCallbacks(std::move(callbacks));
}

// Copies the whole job into the members that describe the running export. From here on, changes to
// panelState_ for a later export do not affect this one.
void ExportSheets::startQueued(const QueuedExport& job) {
    runningState_ = job.state;
    destination_ = job.destination;
    // Written on the export's own thread once the movie is complete.
    runningState_.telemetryFile =
        job.telemetryFile ? std::optional(telemetry::TelemetryFileFormat::gpx) : std::nullopt;
    // Looked up before the export begins, as the file's presence afterwards would not tell whether
    // it was there earlier. failureDetails words its last line by this.
    earlierFile_ = QFileInfo::exists(job.destination);
    qCDebug(lcShell) << "export to" << destination_ << "starts";
    controller_.exportTo(job.destination, job.presetName);
}

// The common end of every export, whether reported by the controller or by a re-encoding batch. A
// cancelled export gets no message, but still frees the queue and emits exportEnded.
void ExportSheets::finishExport(ExportOutcome outcome, const QString& error) {
    if (!queue_->running())
        return; // ended already (a re-encoding's end after the export's own)
    const QString movie = destination_;
    if (outcome == ExportOutcome::completed) {
        showExportedMessage(movie, runningState_.unreadableFiles);
    } else if (outcome == ExportOutcome::failed) {
        presentResult(makeSheetMessage(window_, tr("Export Failed"), tr("The video could not be exported."),
                                       failureDetails(error, movie, earlierFile_)));
    }
    // Must come after the messages are built: the next export may start from here, and startQueued
    // then overwrites destination_, earlierFile_ and runningState_.
    queue_->runningEnded();
    emit exportEnded(outcome, error);
}

void ExportSheets::showExportedMessage(const QString& movie, const std::vector<QString>& damaged) {
    auto* box = new QMessageBox(QMessageBox::Information, tr("Export Finished"),
                                tr("“%1” is ready.").arg(QFileInfo(movie).fileName()), QMessageBox::NoButton,
                                window_);
    box->setObjectName(QStringLiteral("exportFinishedMessage"));
    // File names are shown as typed; without this, a name containing something like <b> could be
    // taken for markup.
    box->setTextFormat(Qt::PlainText);
    QString details = tr("Saved as %1").arg(QDir::toNativeSeparators(movie));
    if (!damaged.empty())
        details += QStringLiteral("\n\n") +
                   tr("Some of the video's files are damaged; their cameras show a note instead "
                      "for those minutes.") +
                   QLatin1Char('\n') + unreadableFilesWarning(damaged);
    box->setInformativeText(details);
    // setTextFormat does not reach the informative text, so its label is found by the name Qt
    // gives it. The label exists only once setInformativeText has been called, hence the order.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    QPushButton* reveal = box->addButton(tr("Show in Folder"), QMessageBox::ActionRole);
    reveal->setObjectName(QStringLiteral("showInFolderButton"));
    QPushButton* play = box->addButton(tr("Play"), QMessageBox::ActionRole);
    play->setObjectName(QStringLiteral("playMovieButton"));
    // Close is the default, so pressing Enter neither plays the movie nor opens a folder.
    box->setDefaultButton(box->addButton(QMessageBox::Close));
    // The path is captured by value: by the time the button is clicked, destination_ may belong to
    // another export.
    connect(reveal, &QPushButton::clicked, this, [this, movie] {
        if (openers_.reveal)
            openers_.reveal(movie);
    });
    connect(play, &QPushButton::clicked, this, [this, movie] {
        // Only an opener that returns false brings up the message; with no opener set, the button
        // does nothing more.
        if (openers_.play && !openers_.play(QUrl::fromLocalFile(movie)))
            showSheetMessage(window_, tr("Cannot Play the Movie"), tr("No program can play the movie."),
                             tr("Install a video player, such as Videos or VLC, to play %1.")
                                 .arg(QDir::toNativeSeparators(movie)));
    });
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    presentResult(box);
}

// Takes results in the order the exports end. If three end while nobody is watching, the first is
// opened and the other two wait in waitingResults_ until their turn.
void ExportSheets::presentResult(QMessageBox* box) {
    connect(box, &QDialog::finished, this, [this] {
        // Cleared by hand because a box that deletes itself on closing still exists while finished
        // is being emitted. The pointer would not be null yet, and presentNextResult would open
        // nothing.
        shownResult_.clear();
        presentNextResult();
    });
    waitingResults_.emplace_back(box);
    if (!shownResult_)
        presentNextResult();
}

void ExportSheets::presentNextResult() {
    // A waiting box may have been destroyed along with its parent window, which leaves a null
    // pointer in the list. The loop passes over those and stops at the first box still alive.
    while (!waitingResults_.empty() && !shownResult_) {
        shownResult_ = waitingResults_.front();
        waitingResults_.pop_front();
    }
    if (shownResult_)
        shownResult_->open();
}

// The reason comes first and is left out when empty, so there are two or three lines. The last one
// depends on `earlierFile`: either the older file was kept, or no movie was left there.
QString ExportSheets::failureDetails(const QString& error, const QString& destination, bool earlierFile) {
    const QString path = QDir::toNativeSeparators(destination);
    QStringList lines;
    if (!error.isEmpty())
        lines << printableText(error);
    lines << tr("The recorded footage was not changed.");
    lines << (earlierFile ? tr("The file that was already at %1 was kept as it was.").arg(path)
                          : tr("No movie was left at %1.").arg(path));
    return lines.join(QLatin1Char('\n'));
}

QString ExportSheets::exportPathForChoice(const QString& chosenPath) {
    // Only the last suffix counts, in either case: "trip.MP4" stays, "trip" becomes "trip.mp4" and
    // "trip.mov" becomes "trip.mov.mp4".
    if (QFileInfo(chosenPath).suffix().compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0)
        return chosenPath;
    return chosenPath + QStringLiteral(".mp4");
}

QString ExportSheets::selectedPresetName() const {
    return choices_->presetName();
}

// Expects panelState_ to be filled already, since the choices are refreshed from it. It returns as
// soon as the panel is open; the answer arrives later in saveFileChosen.
void ExportSheets::openSavePanel(const QString& title, const QString& suggestedName) {
    // The folder of the last export, else the desktop's Videos folder (XDG_VIDEOS_DIR), else home: never
    // the program's working folder.
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // The remembered folder is used only if it is still a folder; one deleted or unmounted since
    // falls through to the defaults.
    if (const auto folder = platform::Settings().defaultExportLocation();
        folder && QFileInfo(*folder).isDir())
        savePanel_->setDirectory(*folder);
    else
        savePanel_->setDirectory(QFileInfo(videos).isDir() ? videos : QDir::homePath());
    savePanel_->setWindowTitle(title);
    choices_->refresh();
    // Set after the folder, because a bare file name is taken relative to the folder the dialog is
    // in.
    savePanel_->selectFile(suggestedName);
    savePanel_->open();
}

void ExportSheets::exportCurrentVideo() {
    // An empty span is what marks the panel as open for the loaded video; saveFileChosen relies on
    // it to decide what to read and which recordings to protect.
    panelState_.span.clear();
    panelState_.transcodingForExport = false;
    if (hooks_.readCurrentVideo)
        hooks_.readCurrentVideo(panelState_);
    // Suggest the video's own stamp as the movie's name.
    openSavePanel(tr("Export Video"),
                  panelState_.currentRow
                      ? QFileInfo(panelState_.currentRow->url).fileName() + QStringLiteral(".mp4")
                      : QString());
}

// Fills by hand the fields that readCurrentVideo would set, since the minutes need not belong to
// the loaded video. Selected ranges and the scrubber's duration are emptied, so those of an
// earlier single export do not carry over.
void ExportSheets::exportSpan(std::vector<SpanMinute> span) {
    // Also guards the calls to front() and back() below, which need at least one minute.
    if (span.empty()) {
        showSheetMessage(window_, tr("Nothing to Export"), tr("The selected videos have no camera files."),
                         {});
        return;
    }
    panelState_.span = std::move(span);
    panelState_.currentRow = panelState_.span.front().row;
    panelState_.currentlyPlayingVideo = Camera::all;
    panelState_.hasBackVideo = spanHasCamera(panelState_.span, Camera::back);
    panelState_.hasPillarVideo = spanHasCamera(panelState_.span, Camera::leftPillar) ||
                                 spanHasCamera(panelState_.span, Camera::rightPillar);
    panelState_.backCameraVersion = BackCameraVersion::modern;
    panelState_.defaultTimescale = initialDefaultTimescale;
    panelState_.selectedRanges.clear();
    panelState_.scrubberDuration.reset();
    panelState_.transcodingForExport = false;
    // Named by its first minute and the end of its last (a minute's files are at most a minute long).
    const QDateTime first = panelState_.span.front().minute;
    // Minutes are stamped by their start, so the end is one minute after the last: a span from
    // 08:15 to 08:47 is titled 08:15 to 08:48.
    const QDateTime end = panelState_.span.back().minute.addSecs(60);
    const QLocale locale;
    // Compares the computed end, not the last minute's own date: a span whose last minute is 23:59
    // ends at 00:00 the next day, so both title and name carry two dates.
    const bool oneDay = first.date() == end.date();
    const QString title = oneDay ? tr("Export %1, %2 to %3 as One Movie")
                                       .arg(locale.toString(first.date(), QLocale::ShortFormat),
                                            locale.toString(first.time(), QLocale::ShortFormat),
                                            locale.toString(end.time(), QLocale::ShortFormat))
                                 : tr("Export %1 to %2 as One Movie")
                                       .arg(locale.toString(first, QLocale::ShortFormat),
                                            locale.toString(end, QLocale::ShortFormat));
    // The title follows the user's locale but the file name uses a fixed pattern, since a
    // localized date may contain slashes, which cannot be part of a file name. Within one day the
    // end is given by its time alone, as in "08-15 to 08-48" after the date.
    openSavePanel(title,
                  first.toString(QStringLiteral("yyyy-MM-dd_HH-mm")) + QStringLiteral(" to ") +
                      end.toString(oneDay ? QStringLiteral("HH-mm") : QStringLiteral("yyyy-MM-dd_HH-mm")) +
                      QStringLiteral(".mp4"));
}

// Each check returns before anything is remembered, paused or queued, so a refused choice leaves
// the settings, playback and the queue as they were.
void ExportSheets::saveFileChosen(const QString& chosenPath) {
    if (chosenPath.isEmpty())
        return;
    const QString destination = exportPathForChoice(chosenPath);
    // Typing "trip" when "trip.mp4" exists reopens the panel with the full name. Accepting that
    // gives a destination equal to the chosen path, so the question does not come round again.
    if (destination != chosenPath && QFileInfo::exists(destination)) {
        // The panel asked about replacing the name typed, not this one: ask again for this one.
        savePanel_->selectFile(destination);
        savePanel_->open();
        return;
    }
    // Reads the player once more, so the export gets the video, ranges and camera as they are when
    // the file is chosen. A span is skipped, because this would replace its fields with those of
    // the loaded video.
    if (hooks_.readCurrentVideo && panelState_.span.empty())
        hooks_.readCurrentVideo(panelState_);
    // A recorded file is never an export's destination: say why and leave the footage alone. A span
    // writes over no file of any video it draws on.
    for (const TableRowPtr& source : panelState_.span.empty()
                                         ? std::vector<TableRowPtr>{panelState_.currentRow}
                                         : spanRows(panelState_.span)) {
        // The single row is null when no video was loaded, and there is then no recording to
        // compare with.
        if (!source)
            continue;
        if (const QString refusal = exportDestinationRefusal(destination, *source); !refusal.isEmpty()) {
            showSheetMessage(window_, tr("Export Not Possible"), tr("The movie cannot be saved there."),
                             refusal);
            return;
        }
    }
    if (queue_->holds(destination)) {
        // Two exports to one file: the second would only replace the first.
        showSheetMessage(window_, tr("Export Not Possible"),
                         tr("An export to this file is already in the list."),
                         QDir::toNativeSeparators(destination));
        return;
    }
    // The folder of the file, not the file, is what the next panel opens in.
    platform::Settings().setValue(platform::Setting::defaultExportLocation,
                                  QFileInfo(destination).absolutePath());
    // Comes after the player has been read, so the panel's choices are written over the state
    // last.
    choices_->applyTo(panelState_);
    panelState_.transcodingForExport = false;
    // panelState_ is reused from one export to the next; the job has to start with an empty list,
    // as finishExport reports these files as damaged.
    panelState_.unreadableFiles.clear();
    if (hooks_.pausePlayback)
        hooks_.pausePlayback();
    // Holds its own copy of the state, size and telemetry choice, so opening the panel again while
    // this export waits does not alter it.
    QueuedExport job{destination, selectedPresetName(), panelState_, choices_->telemetryFileWanted()};
    panel_->show();
    queue_->enqueue(std::move(job));
}

void ExportSheets::cancelExport() {
    // The running export is at the head of the queue, at index 0.
    queue_->cancel(0);
}

void ExportSheets::showExports() {
    if (queue_->pendingCount() > 0)
        panel_->show();
}

// The answer to the question comes after this has returned false, so the caller must stop quitting
// and leave the rest to `quit`. Once Quit has been clicked, quitting_ lets later calls through
// even if cancelled exports are still counted as pending.
bool ExportSheets::mayQuit(std::function<void()> quit) {
    const int pending = queue_->pendingCount();
    if (pending == 0 || quitting_)
        return true;
    // A second request while the question is open only brings it forward. The `quit` passed with
    // that request is dropped; the first one is what the button calls.
    if (quitQuestion_) {
        quitQuestion_->raise();
        return false;
    }
    quitQuestion_ = new QMessageBox(QMessageBox::Question, tr("Quit"),
                                    pending == 1 ? tr("Quit and cancel 1 export?")
                                                 : tr("Quit and cancel %1 exports?").arg(pending),
                                    QMessageBox::NoButton, window_);
    quitQuestion_->setObjectName(QStringLiteral("quitWithExportsQuestion"));
    quitQuestion_->setInformativeText(
        tr("The movies not finished yet are not saved; what was written of them is removed."));
    QPushButton* quitButton = quitQuestion_->addButton(tr("Quit"), QMessageBox::DestructiveRole);
    QPushButton* cancel = quitQuestion_->addButton(QMessageBox::Cancel);
    // Both Enter and Escape keep the exports going; quitting takes a deliberate choice of the
    // other button.
    quitQuestion_->setDefaultButton(cancel);
    quitQuestion_->setEscapeButton(cancel);
    connect(quitButton, &QPushButton::clicked, this, [this, quit = std::move(quit)] {
        // Set before anything else, so that if `quit` closes the window and mayQuit is asked
        // again, it answers true instead of putting the question a second time.
        quitting_ = true;
        queue_->cancelAll();
        if (quit)
            quit();
    });
    quitQuestion_->setWindowModality(Qt::WindowModal);
    // Deleting the box on closing also resets the guarded pointer quitQuestion_, so a later
    // attempt to quit asks anew with the current count.
    quitQuestion_->setAttribute(Qt::WA_DeleteOnClose);
    quitQuestion_->open();
    return false;
}

int ExportSheets::pendingCount() const {
    return queue_->pendingCount();
}

// Ignores batches not made for an export, and those that end when no export is running. Of the
// rest, a cancelled one ends the export without a message, one with an error text ends it as
// failed, and otherwise nothing is done here.
void ExportSheets::reEncodingEnded(const TranscodeBatchResult& result) {
    if (!result.forExport || !queue_->running())
        return;
    // A batch that ran to its end starts the export again (exportTranscoded); these never do.
    if (result.cancelled) {
        // The copies it wrote beside the recordings were for this export alone: those exact files go.
        for (const QString& copy : result.written)
            QFile::remove(copy);
        finishExport(ExportOutcome::cancelled, {});
    } else if (!result.message.isEmpty())
        finishExport(ExportOutcome::failed, result.message);
}

// Goes straight to the controller rather than through startQueued, so destination_, runningState_
// and earlierFile_ keep the values set when the export first started.
void ExportSheets::exportTranscoded(const std::vector<QString>& reencoded) {
    controller_.exportTranscoded(reencoded);
}

// This and the getters below hand out widgets owned elsewhere. choices_ and panel_ are created in
// the constructor, so they can be used from then on without a null check.
QWidget* ExportSheets::exportOptionsView() const {
    return choices_->view();
}
QComboBox* ExportSheets::exportSizePopUp() const {
    return choices_->sizePopUp();
}
QComboBox* ExportSheets::layoutPopUp() const {
    return choices_->layoutPopUp();
}
QComboBox* ExportSheets::frameRatePopUp() const {
    return choices_->frameRatePopUp();
}
QCheckBox* ExportSheets::burnInCheckbox() const {
    return choices_->burnInCheckbox();
}
QSpinBox* ExportSheets::speedBox() const {
    return choices_->speedBox();
}
QCheckBox* ExportSheets::telemetryFileCheckbox() const {
    return choices_->telemetryFileCheckbox();
}
QDialog* ExportSheets::exportProgressSheet() const {
    return panel_->dialog();
}
QLabel* ExportSheets::exportStatusLabel() const {
    return panel_->statusLabel();
}
QProgressBar* ExportSheets::exportProgressBar() const {
    return panel_->progressBar();
}

} // namespace camdeck
