// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A translucent picture made ready for blending into full-range YUV 4:2:0 pictures many times: its
// luma and chroma worked out once, premultiplied by alpha, so each blend is integer arithmetic only
// and skips the transparent ends of each row. Burnt-in text and panels change far less often than
// the pictures they go on.

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <vector>

extern "C" {
struct AVFrame;
}

namespace camdeck::media {

class YuvOverlayImage {
public:
    // From an ARGB32 premultiplied image (another format gives an empty overlay). Full-range
    // BT.601, as the car's footage.
    explicit YuvOverlayImage(const QImage& image);

    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The bytes it holds, for bounding a cache of them.
    std::size_t byteSize() const;

    // Blends into the picture with the image's top left at `topLeft` (rounded down to even
    // coordinates for the chroma); parts outside the picture are left out. Other picture formats
    // are left alone (false).
    bool blendInto(AVFrame& frame, QPoint topLeft) const;

private:
    // One plane: per sample the value times alpha and 255 - alpha, both 0..255, and per row the
    // run [first, last) outside which every sample is transparent.
    struct Plane {
        int width = 0, height = 0;
        std::vector<std::uint8_t> premultiplied, inverseAlpha;
        std::vector<int> first, last;
        // Every sample the same (a plain band): blended with these two, no per-sample data read.
        bool uniform = false;
        std::uint8_t uniformPremultiplied = 0, uniformInverseAlpha = 255;
        void resize(int w, int h);
        void findRuns();
        void blendInto(std::uint8_t* data, int linesize, int left, int top, int width, int height) const;
    };
    int width_ = 0, height_ = 0;
    Plane luma_, cb_, cr_;
};

} // namespace camdeck::media
