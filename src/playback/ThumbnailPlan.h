// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many thumbnails the scrubber strip holds, how wide each is drawn, which times they show, and
// the mapping between a time on the video and an x position on the strip.

#include "media/MediaTime.h"

#include <QSizeF>
#include <vector>

namespace camdeck {

struct ThumbnailPlan {
    int count = 0;
    QSizeF size; // of each drawn thumbnail
    std::vector<media::MediaTime> times;
};

// `frame` is the strip's size, `duration` the scrubber composition's length. Count = width ÷ height
// truncated; times from 0.1 s on, one every duration ÷ count, while before the end.
ThumbnailPlan thumbnailPlan(QSizeF frame, media::MediaTime duration);

// x = t ÷ duration × width, and back; 0 without a duration, or with a zero duration or width.
double xForTime(double seconds, double durationSeconds, double width);
double timeForX(double x, double durationSeconds, double width);

} // namespace camdeck
