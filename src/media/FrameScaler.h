// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Converts a decoded picture to another size, pixel format or colour range with libswscale, keeping a
// context between calls of the same shape. Full- and limited-range YUV are told apart by the frames'
// colour range (and the yuvj formats), so full-range footage keeps its blacks and whites.

#include "media/FFmpegHandles.h"

namespace camdeck::media {

bool isFullRange(const AVFrame& frame);

// Bilinear keeps fine detail when the size changes little (export tiles); area averages every source
// pixel, at a quarter of the cost when a picture shrinks to a fraction of its size (the player's tiles).
enum class ScaleFilter { bilinear, area };

class FrameScaler {
public:
    explicit FrameScaler(ScaleFilter filter = ScaleFilter::bilinear) : filter_(filter) {}
    // Fills `destination`, whose buffers, size, format and colour range are already set.
    bool scale(const AVFrame& source, AVFrame& destination);

private:
    struct Shape {
        int sourceWidth, sourceHeight, sourceFormat, sourceFullRange;
        int width, height, format, fullRange;
        bool operator==(const Shape&) const = default;
    };

    ScaleFilter filter_;
    SwsContextPtr context_;
    Shape shape_{};
};

// A new frame of the given shape with its buffers allocated, or null when out of memory.
FramePtr makePictureFrame(int width, int height, AVPixelFormat format, bool fullRange);

} // namespace camdeck::media
