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

class RecentFrames {
public:
    // At most `capacity` frames and (beyond the newest) `maxBytes` of pictures.
    explicit RecentFrames(std::size_t capacity, std::size_t maxBytes = SIZE_MAX)
        : capacity_(capacity), maxBytes_(maxBytes) {}

    // Replaces a frame of the same time; drops the frames farthest from the new one when full.
    void insert(const ShownFrame& frame);
    void clear() { frames_.clear(); }
    std::size_t size() const { return frames_.size(); }

    // The frame covering `time`, if held.
    std::optional<ShownFrame> covering(MediaTime time) const;
    // The frame `count` frames after (count > 0) or before (count < 0) the one covering `time`, when all
    // frames in between are held without a hole.
    std::optional<ShownFrame> stepped(MediaTime time, int count) const;

private:
    int indexCovering(MediaTime time) const;
    std::size_t bytes() const;
    std::size_t capacity_;
    std::size_t maxBytes_;
    std::vector<ShownFrame> frames_; // sorted by time
};

} // namespace camdeck::media
