// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's playback keys: Space plays and pauses, Left and comma step a frame back, Right and
// period a frame forward.

#include <Qt>
#include <optional>

namespace camdeck {

enum class WindowKeyAction { togglePaused, stepBackward, stepForward };

// The playback meaning of a Qt key, or none.
std::optional<WindowKeyAction> windowKeyAction(int qtKey);

} // namespace camdeck
