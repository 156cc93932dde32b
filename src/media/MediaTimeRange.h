// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A span of media time: start and duration, as the calling code passes them around.

#include "media/MediaTime.h"

namespace camdeck::media {

struct MediaTimeRange {
    MediaTime start;
    MediaTime duration;

    static MediaTimeRange fromStartEnd(MediaTime start, MediaTime end) { return {start, end - start}; }

    bool isValid() const { return start.isValid() && duration.isValid() && duration >= MediaTime::zero(); }
    bool isEmpty() const { return !isValid() || duration == MediaTime::zero(); }
    MediaTime end() const { return start + duration; }
    // Half-open: start <= time < end.
    bool containsTime(MediaTime time) const { return isValid() && time >= start && time < end(); }

    bool operator==(const MediaTimeRange&) const = default;
};

} // namespace camdeck::media
