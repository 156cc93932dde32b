// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One picture of a composition track as a frame source hands it out, placed on the track's timeline.

#include "media/FFmpegHandles.h"
#include "media/MediaTime.h"

namespace camdeck::media {

struct DecodedFrame {
    // The decoded picture in the decoder's own format (yuvj420p for the car's files); null where the
    // track shows nothing: an empty segment or a source that could not be decoded.
    SharedFrame picture;
    MediaTime time;     // when it comes on screen, on the track's timeline
    MediaTime duration; // how long it stays there: up to the next frame (or the segment's end)
    bool isKeyframe = false;

    bool hasPicture() const { return picture != nullptr; }
    MediaTime end() const { return time + duration; }
    bool covers(MediaTime t) const { return t >= time && t < end(); }
};

} // namespace camdeck::media
