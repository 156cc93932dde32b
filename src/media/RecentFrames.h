// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last few pictures a player converted, in timeline order, so a step back (or a seek to a frame
// just shown) needs no decoding.

#include "media/ShownFrame.h"

#include <QSize>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace camdeck::media {

// Which frames matter most when the bounds are reached: those near `time`, of which at most `ahead`
// come after it (paused, the frames before the picture on screen are the ones a step back needs).
struct RecentFocus {
    MediaTime time;
    std::size_t ahead = 0;
};

// The frames held without a hole around a time.
struct HeldStretch {
    MediaTime start;        // of the earliest
    std::size_t before = 0; // frames before the one covering the time
    std::size_t after = 0;  // and after it
};

class RecentFrames {
public:
    // At most `capacity` frames and (beyond the newest) `maxBytes` of pictures.
    explicit RecentFrames(std::size_t capacity, std::size_t maxBytes = SIZE_MAX)
        : capacity_(capacity), maxBytes_(maxBytes) {}

    // Replaces a frame of the same time; when full, drops the frames farthest from `focus` (from the new
    // one without a focus), which may be the new one itself.
    void insert(const ShownFrame& frame, const std::optional<RecentFocus>& focus = std::nullopt);
    void clear() { frames_.clear(); }
    std::size_t size() const { return frames_.size(); }

    // The frame covering `time`, if held.
    std::optional<ShownFrame> covering(MediaTime time) const;
    // The frame `count` frames after (count > 0) or before (count < 0) the one covering `time`, when all
    // frames in between are held without a hole.
    std::optional<ShownFrame> stepped(MediaTime time, int count) const;
    // The stretch held without a hole through the frame covering `time`; none when that is not held.
    std::optional<HeldStretch> stretchAround(MediaTime time) const;
    // How many pictures of `pictureBytes` each the bounds hold.
    std::size_t fitting(std::size_t pictureBytes) const;

private:
    int indexCovering(MediaTime time) const;
    std::size_t bytes() const;
    std::size_t capacity_;
    std::size_t maxBytes_;
    std::vector<ShownFrame> frames_; // sorted by time
};

} // namespace camdeck::media
