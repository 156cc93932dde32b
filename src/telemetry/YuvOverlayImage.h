// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A translucent picture made ready for blending into full-range YUV 4:2:0 pictures many times: its
// luma and chroma worked out once, premultiplied by alpha, so each blend is integer arithmetic only.
// Burnt-in text and panels change far less often than the pictures they go on.

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <vector>

extern "C" {
struct AVFrame;
}

namespace camdeck::telemetry {

class YuvOverlayImage {
public:
    // From an ARGB32 premultiplied image (another format gives an empty overlay). Full-range
    // BT.601, as the car's footage.
    explicit YuvOverlayImage(const QImage& image);

    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Blends into the picture with the image's top left at `topLeft` (rounded down to even
    // coordinates for the chroma); parts outside the picture are left out. Other picture formats
    // are left alone (false).
    bool blendInto(AVFrame& frame, QPoint topLeft) const;

private:
    int width_ = 0, height_ = 0;
    // Per pixel: luma times alpha and alpha, both 0..255 scaled by 255.
    std::vector<std::uint16_t> luma_;
    std::vector<std::uint8_t> alpha_;
    // Per 2 x 2 block: Cb and Cr times the block's mean alpha, and that alpha.
    std::vector<std::uint16_t> cb_, cr_;
    std::vector<std::uint8_t> chromaAlpha_;
};

} // namespace camdeck::telemetry
