// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which back-camera picture the current video has; the export places the back tile by it.

#include <array>

namespace camdeck {

enum class BackCameraVersion : int { oldModelS = 0, modern = 1 };

inline constexpr std::array<BackCameraVersion, 2> allBackCameraVersions{BackCameraVersion::oldModelS,
                                                                        BackCameraVersion::modern};

} // namespace camdeck
