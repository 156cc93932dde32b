// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MenuValidation.h"

namespace camdeck {

// Decides from an item's tag and the given state whether the item is enabled and, for two of the
// tags, what its title is; nothing is kept between calls.
MenuItemValidation validateMenuItem(int tag, const MenuState& state) {
    switch (tag) {
    case 1000:
    case 1001:
    case 1002:
        return {state.selectedCount >= 1, std::nullopt};
    case 1003:
        return {state.selectedCount == 1, std::nullopt};
    case 2000:
        // Resume needs exactly one selected row: with two selected and paused true, the title is
        // Pause.
        return {true, state.selectedCount == 1 && state.paused ? QStringLiteral("Resume")
                                                               : QStringLiteral("Pause")};
    case 2020:
        return {state.hasSentryEventTime, std::nullopt};
    case 2030:
        return {true, state.playerControlsAlwaysVisible ? QStringLiteral("Autohide Player Controls")
                                                        : QStringLiteral("Show Player Controls")};
    default:
        // Other tags stay enabled and keep their title.
        return {};
    }
}

} // namespace camdeck
