// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Canvases for the compositor: 4:2:0 full-range pictures whose buffers go back to the pool once the last
// reference (the encoder's queue, say) lets go, so a running export allocates only while it warms up.

#include "media/FFmpegHandles.h"
#include "media/LayerTransform.h"

#include <array>
#include <memory>

namespace camdeck::media {

class CanvasPool {
public:
    explicit CanvasPool(VideoSize size);
    ~CanvasPool();
    CanvasPool(const CanvasPool&) = delete;
    CanvasPool& operator=(const CanvasPool&) = delete;

    VideoSize size() const { return size_; }
    // A canvas of the pool's size with undefined contents; null when out of memory. It may outlive the
    // pool.
    FramePtr acquire();

private:
    VideoSize size_;
    std::array<int, 3> linesizes_{};
    std::array<AVBufferPool*, 3> planes_{};
};

} // namespace camdeck::media
