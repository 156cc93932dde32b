// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pauses the session while an interaction lasts (a slider drag, a hover over the scrubber) and gives
// back the pause state it found when the interaction ends. Setting the same state again does nothing.

namespace camdeck {

class MultiCameraSession;

class PauseWhileHeld {
public:
    bool held() const { return held_; }
    void setHeld(MultiCameraSession* session, bool held);

private:
    bool held_ = false;
    bool pausedBefore_ = false;
};

} // namespace camdeck
