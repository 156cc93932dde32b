// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ExportCommands.h"

#include "export/ExportSpan.h"
#include "export/ExportVideoState.h"
#include "playback/ScrubberView.h"
#include "shell/ExportSheets.h"
#include "shell/TranscodeSheets.h"
#include "shell/WindowPlaybackSession.h"

#include <QAction>

namespace camdeck {

// Joins the window's two menu items to the export and re-encode sheets, and the two sheets to each
// other through hooks, so that neither calls the other directly. An export reads the player
// through readCurrentVideo; if it needs re-encoded footage, it asks the transcode sheets for a
// batch, whose files come back through startExport, while batchEnded tells the export sheets how
// the batch ended. Changes in the loaded video or the number of pending exports are passed on as
// commandsChanged. Whoever validates the menus then has to call restrictToLoadedVideo last,
// because it only turns items off.
ExportCommands::ExportCommands(QWidget* window, WindowPlaybackSession& playback, QAction* exportItem,
                               QAction* transcodeItem, std::function<void()> selectionHandling,
                               QObject* parent)
    : QObject(parent), playback_(playback), exportItem_(exportItem), transcodeItem_(transcodeItem),
      exportSheets_(new ExportSheets(window, this)), transcodeSheets_(new TranscodeSheets(window, this)) {
    auto pause = [this] { playback_.setPaused(true); };

    ExportSheetsHooks exportHooks;
    exportHooks.readCurrentVideo = [this](ExportVideoState& state) { readCurrentVideo(state); };
    exportHooks.pausePlayback = pause;
    exportHooks.transcodeForExport = [this](const std::vector<QString>& sources) {
        transcodeSheets_->transcodeForExport(sources);
    };
    exportSheets_->setHooks(std::move(exportHooks));

    TranscodeSheetsHooks transcodeHooks;
    // Null unless videoLoaded() holds, so the sheets get no row from a session that is not loaded.
    transcodeHooks.currentRow = [this]() -> TableRowPtr {
        return videoLoaded() ? playback_.session().currentRow : nullptr;
    };
    transcodeHooks.pausePlayback = pause;
    transcodeHooks.reloadVideo = [this, selectionHandling = std::move(selectionHandling)] {
        // The files keep their names but not their contents: let go of the old ones first.
        playback_.unloadVideo();
        if (selectionHandling)
            selectionHandling();
    };
    transcodeHooks.startExport = [this](const std::vector<QString>& written) {
        exportSheets_->exportTranscoded(written);
    };
    transcodeSheets_->setHooks(std::move(transcodeHooks));

    // Sent for batches started from the menu too; reEncodingEnded picks out those made for an
    // export by their forExport flag.
    connect(transcodeSheets_, &TranscodeSheets::batchEnded, exportSheets_, &ExportSheets::reEncodingEnded);
    // The count itself is dropped here: restrictToLoadedVideo asks for it afresh when the menus
    // are validated.
    connect(exportSheets_, &ExportSheets::pendingCountChanged, this, &ExportCommands::commandsChanged);

    connect(exportItem_, &QAction::triggered, exportSheets_, &ExportSheets::exportCurrentVideo);
    connect(transcodeItem_, &QAction::triggered, transcodeSheets_, &TranscodeSheets::transcodeSelectedVideos);
    connect(&playback_.session(), &MultiCameraSession::videoLoadedChanged, this,
            &ExportCommands::commandsChanged);
}

ExportCommands::~ExportCommands() = default;

bool ExportCommands::videoLoaded() const {
    return playback_.session().videoLoaded() && playback_.session().currentRow != nullptr;
}

// Only disables, never enables. It must follow a validation that sets both items anew, or an item
// turned off here would stay off after the exports end or a video loads.
void ExportCommands::restrictToLoadedVideo() {
    // Re-encoding in place swaps a video's files, which a running or waiting export would read.
    if (exportSheets_->pendingCount() > 0)
        transcodeItem_->setEnabled(false);
    if (videoLoaded())
        return;
    exportItem_->setEnabled(false);
    transcodeItem_->setEnabled(false);
}

void ExportCommands::exportAsOneMovie(const std::vector<TableRowPtr>& rows) {
    exportSheets_->exportSpan(spanMinutes(rows));
}

// Overwrites only what describes the loaded video. The span and the panel's choices in `state` are
// left alone, so the same state can be read into repeatedly.
void ExportCommands::readCurrentVideo(ExportVideoState& state) const {
    const MultiCameraSession& session = playback_.session();
    state.currentRow = session.currentRow;
    state.currentlyPlayingVideo = session.currentlyPlayingVideo();
    state.hasBackVideo = session.hasBackVideo();
    state.backCameraVersion = session.backCameraVersion();
    state.hasPillarVideo = session.hasPillarVideo();
    state.defaultTimescale =
        session.defaultTimescale() > 0 ? session.defaultTimescale() : initialDefaultTimescale;
    // Emptied before the early return below, so that a state used earlier does not keep the ranges
    // and duration of another video when there is no scrubber.
    state.selectedRanges.clear();
    state.scrubberDuration.reset();
    const PlaybackWindow* window = playback_.playbackWindow();
    const ScrubberView* scrubber = window ? window->views().scrubberView : nullptr;
    if (!scrubber)
        return;
    // Keeps ranges that start at zero or later and have a length: 5 to 12 is kept, while 5 to 5
    // and -1 to 4 are dropped.
    for (const ScrubberRange& range : scrubber->selectedRanges())
        if (range.lower >= 0 && range.upper > range.lower)
            state.selectedRanges.push_back({range.lower, range.upper});
    state.scrubberDuration = scrubber->duration();
}

} // namespace camdeck
