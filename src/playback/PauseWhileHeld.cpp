// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PauseWhileHeld.h"

#include "playback/MultiCameraSession.h"

namespace camdeck {

void PauseWhileHeld::setHeld(MultiCameraSession* session, bool held) {
    if (held == held_)
        return;
    held_ = held;
    if (held) {
        pausedBefore_ = session && session->paused();
        if (session)
            session->setPaused(true);
    } else if (session) {
        // A video that reached its end during the hold stays at its end, paused.
        session->setPaused(pausedBefore_ || session->atEnd());
    }
}

} // namespace camdeck
