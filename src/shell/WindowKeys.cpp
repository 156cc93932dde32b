// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowKeys.h"

namespace camdeck {

// Translates a key code into a playback action by a plain lookup without state; modifiers are not
// part of the input, and an empty result leaves the key to the caller.
std::optional<WindowKeyAction> windowKeyAction(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Space:
        return WindowKeyAction::togglePaused;
    case Qt::Key_Left:
    case Qt::Key_Comma:
        return WindowKeyAction::stepBackward;
    case Qt::Key_Right:
    case Qt::Key_Period:
        return WindowKeyAction::stepForward;
    case Qt::Key_Home:
        return WindowKeyAction::goToStart;
    case Qt::Key_End:
        return WindowKeyAction::goToEnd;
    default:
        return std::nullopt;
    }
}

} // namespace camdeck
