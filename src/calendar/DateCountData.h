#pragma once
// The per-day counts the calendar draws, keyed by countsKey() ("7/4"): written wholesale from outside.

#include <QHash>
#include <QString>

namespace camdeck {

struct VideoInfo {
    int eventCount = 0;
    int flagCount = 0;
};

using DateCountData = QHash<QString, VideoInfo>;

} // namespace camdeck
