// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PlaybackSession.h"

#include "shell/ShellLog.h"

namespace camdeck {

// Listeners are told on every call, even if the value stays the same.
void PlaybackSession::setPaused(bool paused) {
    paused_ = paused;
    emit pausedChanged(paused);
}

// Takes over currentRow as the playing row; without one, the paused state is left alone. The
// signals go out last, so listeners read the new row.
void PlaybackSession::changePlayingVideo(Camera, bool) {
    playingRow_ = currentRow;
    if (playingRow_)
        setPaused(false);
    emit playingRowChanged();
    emit videoStateChanged();
}

// paused_ keeps its value here.
void PlaybackSession::unloadVideo() {
    playingRow_.reset();
    emit playingRowChanged();
    emit videoStateChanged();
}

void PlaybackSession::stepAllPlayers(int frames) {
    qCDebug(lcShell) << "step" << frames << "frames without a player";
}

void PlaybackSession::applyPlaybackRate(float rate) {
    qCDebug(lcShell) << "rate" << rate << "without a player";
}

} // namespace camdeck
