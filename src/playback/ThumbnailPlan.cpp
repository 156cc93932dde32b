// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ThumbnailPlan.h"

#include <cmath>

namespace camdeck {

// Plans the thumbnails of the strip and converts linearly between times and x positions. A strip
// narrower than it is high, or without height, gets an empty plan.
ThumbnailPlan thumbnailPlan(QSizeF frame, media::MediaTime duration) {
    ThumbnailPlan plan;
    const double quotient = frame.height() > 0 ? frame.width() / frame.height() : 0;
    if (!std::isfinite(quotient) || quotient < 1)
        return plan;
    plan.count = static_cast<int>(quotient);
    // The truncated remainder is spread over the thumbnails: 650 × 100 gives 6, each about 108.3
    // wide.
    plan.size = QSizeF(frame.width() / plan.count, frame.height());

    const double total = duration.seconds();
    const double step = total / plan.count;
    // Written as a negation so that NaN stops here too; the plan then keeps its count and size but
    // has no times.
    if (!(step > 0))
        return plan;
    // 60 s with 6 thumbnails gives 0.1, 10.1 and so on to 50.1. A very short video can give fewer
    // times than `count`, because the start is offset.
    for (double t = 0.1; t < total; t += step)
        plan.times.push_back(media::MediaTime::fromSeconds(t, duration.timeScale));
    return plan;
}

double xForTime(double seconds, double durationSeconds, double width) {
    if (!(durationSeconds > 0) || !(width > 0))
        return 0;
    return seconds / durationSeconds * width;
}

double timeForX(double x, double durationSeconds, double width) {
    if (!(durationSeconds > 0) || !(width > 0))
        return 0;
    return x / width * durationSeconds;
}

} // namespace camdeck
