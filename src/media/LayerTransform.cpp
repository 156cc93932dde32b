// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/LayerTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace camdeck::media {

// Works out where a picture lands on a canvas and whether a set of landed rectangles fills it.
// concat collapses two affine steps into one by a matrix product, so the order matters: scale(2,
// 2) then translation(10, 0) gives tx = 10, the reverse gives tx = 20. placedRect maps a picture's
// corners through such a transform and rounds them to pixels, and coversCanvas tests rectangles in
// those pixel units with intersected. The functions keep no state between calls.
LayerTransform LayerTransform::concat(const LayerTransform& first, const LayerTransform& second) {
    // p' = second(first(p)), the same order as composing the car's layer transforms.
    return {first.a * second.a + first.b * second.c,
            first.a * second.b + first.b * second.d,
            first.c * second.a + first.d * second.c,
            first.c * second.b + first.d * second.d,
            first.tx * second.a + first.ty * second.c + second.tx,
            first.tx * second.b + first.ty * second.d + second.ty};
}

// Rectangles that are apart or only touch give a size of 0, never a negative one, but x and y
// still hold the larger left and top: spans 0-10 and 15-20 give x = 15, width = 0.
PixelRect intersected(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

bool coversCanvas(const std::vector<PixelRect>& rects, VideoSize canvas) {
    const PixelRect whole{0, 0, canvas.width, canvas.height};
    std::int64_t area = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (intersected(rects[i], whole) == whole) {
            return true;
        }
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            if (!intersected(rects[i], rects[j]).isEmpty()) {
                return false;
            }
        }
        // Only the part inside the canvas counts, and 64 bits keep the products from overflowing
        // int.
        area += static_cast<std::int64_t>(intersected(rects[i], whole).width) *
                intersected(rects[i], whole).height;
    }
    // Without overlaps the clipped areas cannot add up to more than the canvas, so a gap shows as
    // a smaller sum.
    return area == static_cast<std::int64_t>(canvas.width) * canvas.height;
}

namespace {

int evenPixel(double v) {
    // Halving, rounding and doubling gives the nearest even number, with odd values going away
    // from zero: 5 becomes 6, 4.9 becomes 4.
    return static_cast<int>(std::lround(v / 2.0)) * 2;
}

} // namespace

std::optional<PixelRect> placedRect(const LayerTransform& t, VideoSize source, VideoSize render,
                                    VideoSize output) {
    if (source.width <= 0 || source.height <= 0 || render.width <= 0 || render.height <= 0) {
        return std::nullopt;
    }
    const double w = source.width;
    const double h = source.height;
    // The corners are (0, 0), (w, 0), (0, h) and (w, h). Taking the minimum and maximum below
    // keeps left before right even when a negative scale mirrors the picture.
    const std::array<double, 4> xs{t.tx, t.a * w + t.tx, t.c * h + t.tx, t.a * w + t.c * h + t.tx};
    const std::array<double, 4> ys{t.ty, t.b * w + t.ty, t.d * h + t.ty, t.b * w + t.d * h + t.ty};
    const double sx = static_cast<double>(output.width) / render.width;
    const double sy = static_cast<double>(output.height) / render.height;
    // Each edge is rounded by itself, not the width, so pictures that share an edge still meet
    // after rounding. Edges at 101 and 741 become 102 and 742.
    const int left = evenPixel(*std::min_element(xs.begin(), xs.end()) * sx);
    const int right = evenPixel(*std::max_element(xs.begin(), xs.end()) * sx);
    const int top = evenPixel(*std::min_element(ys.begin(), ys.end()) * sy);
    const int bottom = evenPixel(*std::max_element(ys.begin(), ys.end()) * sy);
    // A picture thinner than the rounding step can end with both edges on the same pixel, and an
    // output size of 0 does the same.
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    return PixelRect{left, top, right - left, bottom - top};
}

} // namespace camdeck::media
