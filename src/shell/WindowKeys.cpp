// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowKeys.h"

#include <Qt>

namespace camdeck {

std::optional<int> windowKeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Space:
        return 49;
    case Qt::Key_Left:
        return 123;
    case Qt::Key_Comma:
        return 43;
    case Qt::Key_Right:
        return 124;
    case Qt::Key_Period:
        return 47;
    default:
        return std::nullopt;
    }
}

std::optional<WindowKeyAction> windowKeyAction(int keyCode) {
    switch (keyCode) {
    case 49:
        return WindowKeyAction::togglePaused;
    case 123:
    case 43:
        return WindowKeyAction::stepBackward;
    case 124:
    case 47:
        return WindowKeyAction::stepForward;
    default:
        return std::nullopt;
    }
}

} // namespace camdeck
