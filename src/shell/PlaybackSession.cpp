// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PlaybackSession.h"

#include "library/Diagnostics.h"

namespace camdeck {

void PlaybackSession::setPaused(bool paused) {
    paused_ = paused;
    emit pausedChanged(paused);
}

void PlaybackSession::changePlayingVideo(Camera, bool) {
    playingRow_ = currentRow;
    if (playingRow_)
        setPaused(false);
    emit playingRowChanged();
    emit videoStateChanged();
}

void PlaybackSession::unloadVideo() {
    playingRow_.reset();
    emit playingRowChanged();
    emit videoStateChanged();
}

void PlaybackSession::stepAllPlayers(int frames) {
    printDiagnostic(QStringLiteral("step %1").arg(frames));
}

void PlaybackSession::applyPlaybackRate(float rate) {
    printDiagnostic(QStringLiteral("rate %1").arg(rate));
}

} // namespace camdeck
