// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture ready for the screen, as a player hands it to its view.

#include "media/MediaTime.h"

#include <QImage>
#include <cstdint>

namespace camdeck::media {

struct ShownFrame {
    QImage image; // RGB32 at the view's size; null where the track shows nothing
    MediaTime time;
    MediaTime duration;
    std::uint64_t generation = 0; // of the clock it was decoded for

    bool isValid() const { return time.isValid(); }
    MediaTime end() const { return time + duration; }
    bool covers(MediaTime t) const { return isValid() && t >= time && t < end(); }
};

} // namespace camdeck::media
