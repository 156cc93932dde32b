// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/RecentFrames.h"

#include <algorithm>

namespace camdeck::media {

namespace {

// Keeps converted pictures in a vector sorted by time, with one frame for each time, and answers
// lookups from it. Inserting trims the vector from its two ends until the bounds hold, so trimming
// opens no hole in the middle. Lookups first find the frame covering a time; stepping and
// measuring a stretch then walk to its neighbours, which count as adjacent only when one frame's
// end equals the next one's start exactly.
MediaTime distance(MediaTime a, MediaTime b) {
    return a < b ? b - a : a - b;
}

} // namespace

void RecentFrames::insert(const ShownFrame& frame, const std::optional<RecentFocus>& focus) {
    std::erase_if(frames_, [&](const ShownFrame& f) { return f.time == frame.time; });
    frames_.insert(std::upper_bound(frames_.begin(), frames_.end(), frame,
                                    [](const ShownFrame& a, const ShownFrame& b) { return a.time < b.time; }),
                   frame);
    const MediaTime near = focus ? focus->time : frame.time;
    // The byte bound leaves the last frame alone, so a single picture larger than maxBytes_ is
    // still held.
    while (frames_.size() > capacity_ || (frames_.size() > 1 && bytes() > maxBytes_)) {
        const auto ahead =
            std::count_if(frames_.begin(), frames_.end(), [&](const ShownFrame& f) { return f.time > near; });
        // Frames are sorted, so when too many lie ahead the back one is among them and goes first.
        // With a capacity of 4, focus 5 and 1 allowed ahead, frames 3, 4, 5, 6, 7 lose 7.
        const bool tooManyAhead = focus && static_cast<std::size_t>(ahead) > focus->ahead;
        // Otherwise the end farther from the focus goes, and on a tie the earlier frame.
        const bool dropFront =
            !tooManyAhead && distance(frames_.front().time, near) >= distance(frames_.back().time, near);
        frames_.erase(dropFront ? frames_.begin() : frames_.end() - 1);
    }
}

// With frames of 1 s at 2, 3, 4 and 6, a time of 3.5 gives start 2, one before and one after: the
// frame at 4 ends at 5, not at 6.
std::optional<HeldStretch> RecentFrames::stretchAround(MediaTime time) const {
    const int index = indexCovering(time);
    if (index < 0) {
        return std::nullopt;
    }
    auto first = static_cast<std::size_t>(index);
    while (first > 0 && frames_[first - 1].end() == frames_[first].time) {
        --first;
    }
    auto last = static_cast<std::size_t>(index);
    while (last + 1 < frames_.size() && frames_[last].end() == frames_[last + 1].time) {
        ++last;
    }
    return HeldStretch{frames_[first].time, static_cast<std::size_t>(index) - first,
                       last - static_cast<std::size_t>(index)};
}

// At least 1, matching what insert keeps: with maxBytes_ 100 and a large capacity, pictures of 30
// bytes give 3 and of 250 give 1. A size of zero skips the division.
std::size_t RecentFrames::fitting(std::size_t pictureBytes) const {
    return pictureBytes == 0 ? capacity_
                             : std::min(capacity_, std::max<std::size_t>(1, maxBytes_ / pictureBytes));
}

std::size_t RecentFrames::bytes() const {
    std::size_t total = 0;
    for (const ShownFrame& frame : frames_) {
        total += static_cast<std::size_t>(frame.image.sizeInBytes());
    }
    return total;
}

int RecentFrames::indexCovering(MediaTime time) const {
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        if (frames_[i].covers(time)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<ShownFrame> RecentFrames::covering(MediaTime time) const {
    const int index = indexCovering(time);
    // Returns a copy, which stays valid when a later insert moves or drops the held frame.
    return index < 0 ? std::nullopt : std::optional(frames_[static_cast<std::size_t>(index)]);
}

std::optional<ShownFrame> RecentFrames::stepped(MediaTime time, int count) const {
    int index = indexCovering(time);
    if (index < 0) {
        return std::nullopt;
    }
    const int direction = count > 0 ? 1 : -1;
    // A count of 0 skips the loop and gives the covering frame itself.
    for (int moved = 0; moved != count; moved += direction) {
        const int nextIndex = index + direction;
        if (nextIndex < 0 || nextIndex >= static_cast<int>(frames_.size())) {
            return std::nullopt;
        }
        // Puts the pair in time order whichever way the walk goes, so one check serves both
        // directions. With frames of 1 s at 2, 3, 4 and 6, two back from 4 gives 2, while one
        // forward finds the hole at 5 and gives none.
        const ShownFrame& from = frames_[static_cast<std::size_t>(direction > 0 ? index : nextIndex)];
        const ShownFrame& to = frames_[static_cast<std::size_t>(direction > 0 ? nextIndex : index)];
        if (from.end() != to.time) {
            return std::nullopt; // a frame in between is not held
        }
        index = nextIndex;
    }
    return frames_[static_cast<std::size_t>(index)];
}

} // namespace camdeck::media
