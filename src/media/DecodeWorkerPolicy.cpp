// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DecodeWorkerPolicy.h"

#include <cmath>

namespace camdeck::media {

bool refreshShows(MediaTime start, MediaTime end, double rate, double refreshRate) {
    if (rate <= 0 || refreshRate <= 0) {
        return true;
    }
    const double spacing = rate / refreshRate;
    const double from = start.seconds();
    const double to = end.seconds();
    if (to - from >= spacing) {
        return true;
    }
    return std::ceil(from / spacing) * spacing < to;
}

} // namespace camdeck::media
