// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which menu items are enabled and what some of them are titled, by their tags.

#include <QString>
#include <optional>

namespace camdeck {

struct MenuState {
    int selectedCount = 0;
    bool paused = true;
    bool hasSentryEventTime = false;
    bool playerControlsAlwaysVisible = false;
};

struct MenuItemValidation {
    bool enabled = true;
    std::optional<QString> title; // none: the title stays as it is
};

MenuItemValidation validateMenuItem(int tag, const MenuState& state);

} // namespace camdeck
