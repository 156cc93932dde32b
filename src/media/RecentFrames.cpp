// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/RecentFrames.h"

#include <algorithm>

namespace camdeck::media {

namespace {

MediaTime distance(MediaTime a, MediaTime b) {
    return a < b ? b - a : a - b;
}

} // namespace

void RecentFrames::insert(const ShownFrame& frame) {
    std::erase_if(frames_, [&](const ShownFrame& f) { return f.time == frame.time; });
    frames_.insert(std::upper_bound(frames_.begin(), frames_.end(), frame,
                                    [](const ShownFrame& a, const ShownFrame& b) { return a.time < b.time; }),
                   frame);
    while (frames_.size() > capacity_ || (frames_.size() > 1 && bytes() > maxBytes_)) {
        const bool dropFront =
            distance(frames_.front().time, frame.time) >= distance(frames_.back().time, frame.time);
        frames_.erase(dropFront ? frames_.begin() : frames_.end() - 1);
    }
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
    return index < 0 ? std::nullopt : std::optional(frames_[static_cast<std::size_t>(index)]);
}

std::optional<ShownFrame> RecentFrames::stepped(MediaTime time, int count) const {
    int index = indexCovering(time);
    if (index < 0) {
        return std::nullopt;
    }
    const int direction = count > 0 ? 1 : -1;
    for (int moved = 0; moved != count; moved += direction) {
        const int nextIndex = index + direction;
        if (nextIndex < 0 || nextIndex >= static_cast<int>(frames_.size())) {
            return std::nullopt;
        }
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
