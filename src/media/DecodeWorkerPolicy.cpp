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
    // The first grid point at or after the start must fall before the end. At rate 4 and 60 Hz the
    // grid is 0.067 s: [0.028, 0.056) holds no point, [0.056, 0.083) does.
    return std::ceil(from / spacing) * spacing < to;
}

bool decodesRoughly(double rate, int outputWidth, int pictureWidth) {
    return rate > 1 && outputWidth > 0 && 2 * outputWidth <= pictureWidth;
}

} // namespace camdeck::media
