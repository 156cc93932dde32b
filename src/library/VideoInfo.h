// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The counts of one calendar day, drawn by the month view.

namespace camdeck {

struct VideoInfo {
    long long eventCount = 0; // videos of the day that pass the current type filter
    long long flagCount = 0;  // how many of those are flagged
};

} // namespace camdeck
