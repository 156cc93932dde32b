// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-day counts the calendar draws, keyed by countsKey() ("7/4"): written wholesale from outside.

#include <QHash>
#include <QString>

namespace camdeck {

// The counts of one calendar day.
struct VideoInfo {
    long long eventCount = 0; // videos of the day that pass the current type filter
    long long flagCount = 0;  // how many of those are flagged
};

using DateCountData = QHash<QString, VideoInfo>;

} // namespace camdeck
