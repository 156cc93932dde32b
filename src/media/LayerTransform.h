// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a camera's picture goes on the export canvas. Transforms are written in the video composition's
// coordinates (origin at the canvas's top-left corner, x to the right, y downwards) so the numbers of the
// export layout stay recognisable; placedRect is the one place that turns them into pixels.

#include "media/Asset.h"

#include <optional>
#include <vector>

namespace camdeck::media {

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct LayerTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static LayerTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static LayerTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // `first` is applied first, then `second`.
    static LayerTransform concat(const LayerTransform& first, const LayerTransform& second);

    bool operator==(const LayerTransform&) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

PixelRect intersected(const PixelRect& a, const PixelRect& b);

// True when the rectangles cover every pixel of `canvas`: one of them covers it alone, or they do not
// overlap and their areas add up to it. (Overlapping tiles that happen to cover it are not recognised.)
bool coversCanvas(const std::vector<PixelRect>& rects, VideoSize canvas);

// The rectangle a picture of `source` size covers on an output canvas of `output` size after
// `transform`, for a composition of `render` size (the output may be a scaled copy of it). Only
// translation and scale are honoured (the bounding box of the mapped picture); edges are snapped
// to even pixels so 4:2:0 chroma lines up. None when the picture covers no pixel.
std::optional<PixelRect> placedRect(const LayerTransform& transform, VideoSize source, VideoSize render,
                                    VideoSize output);

} // namespace camdeck::media
