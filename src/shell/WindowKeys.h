// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's playback keys: Space plays and pauses, Left and comma step a frame back, Right and
// period a frame forward, Home and End go to the start and the end of the video.

#include <Qt>
#include <optional>

namespace camdeck {

enum class WindowKeyAction { togglePaused, stepBackward, stepForward, goToStart, goToEnd };

// The playback meaning of a Qt key, or none.
std::optional<WindowKeyAction> windowKeyAction(int qtKey);

} // namespace camdeck
