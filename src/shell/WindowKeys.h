// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's playback keys. Keys are named by the key codes the footage tools have always used
// (space 49, left arrow 123, comma 43, right arrow 124, period 47), so the table reads the same.

#include <optional>

namespace camdeck {

enum class WindowKeyAction { togglePaused, stepBackward, stepForward };

// The key code of a Qt key, or none for keys without a playback meaning.
std::optional<int> windowKeyCode(int qtKey);
std::optional<WindowKeyAction> windowKeyAction(int keyCode);

} // namespace camdeck
