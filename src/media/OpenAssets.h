// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening many footage files side by side for their tracks and timing (Asset::openForTiming): a span of
// an hour holds 240 files (360 with six cameras), and on a USB drive each index read waits on the drive.

#include "media/Asset.h"

#include <string>
#include <vector>

namespace camdeck::media {

// Asset::openForTiming of every path, in the same order, on up to `threads` threads at once (0: one per
// usable core). All threads have ended when it returns.
std::vector<Asset> openAssetsForTiming(const std::vector<std::string>& paths, unsigned threads = 0);

} // namespace camdeck::media
