// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening many footage files side by side. Reading a minute file's index and probing its first picture
// takes tens of milliseconds, and a span of an hour holds 240 files (360 with six cameras): one after
// another they would hold up an export for seconds before its first frame.

#include "media/Asset.h"

#include <string>
#include <vector>

namespace camdeck::media {

// Asset::open of every path, in the same order, on up to `threads` threads at once (0: one per usable
// core). All threads have ended when it returns.
std::vector<Asset> openAssets(const std::vector<std::string>& paths, unsigned threads = 0);

} // namespace camdeck::media
