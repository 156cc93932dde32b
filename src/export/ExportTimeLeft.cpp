// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportTimeLeft.h"

#include <algorithm>
#include <cmath>

namespace camdeck {

namespace {

constexpr double enoughFraction = 0.03; // a few percent
constexpr double enoughSeconds = 5;     // or a few seconds with anything done
constexpr double leastSeconds = 1;
// How quickly the shown estimate takes up a change of rate: about 63 % of it in this many seconds.
constexpr double followSeconds = 8;

} // namespace

void ExportTimeLeft::reset() {
    secondsLeft_.reset();
    lastElapsed_ = 0;
    lastFraction_ = 0;
}

void ExportTimeLeft::sample(double elapsedSeconds, double fraction) {
    if (!std::isfinite(elapsedSeconds) || !std::isfinite(fraction))
        return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (elapsedSeconds < lastElapsed_ || fraction < lastFraction_)
        reset();
    const double step = elapsedSeconds - lastElapsed_;
    lastElapsed_ = elapsedSeconds;
    lastFraction_ = fraction;
    if (fraction <= 0 || elapsedSeconds < leastSeconds ||
        (fraction < enoughFraction && elapsedSeconds < enoughSeconds))
        return;
    // The average rate since the start: steady over the uneven steps of chunks running side by side.
    const double measured = elapsedSeconds * (1 - fraction) / fraction;
    if (!secondsLeft_) {
        secondsLeft_ = measured;
        return;
    }
    const double counted = std::max(0.0, *secondsLeft_ - step);
    const double weight = 1 - std::exp(-step / followSeconds);
    secondsLeft_ = counted + weight * (measured - counted);
}

} // namespace camdeck
