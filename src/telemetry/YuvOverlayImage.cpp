// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/YuvOverlayImage.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace camdeck::telemetry {
namespace {

// Un-premultiplied colour of a pixel (0..255) and its alpha (0..1).
struct Pixel {
    double r = 0, g = 0, b = 0, a = 0;
};
// Undoes the premultiplication: a stored red of 64 with alpha 128 gives 64 / (128 / 255) = 127.5.
// A fully transparent pixel returns zeros, which avoids dividing by zero. Reading the line as QRgb
// needs a 32-bit image, which the constructor checks for.
Pixel pixelAt(const QImage& image, int x, int y) {
    const QRgb value = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    const double a = qAlpha(value) / 255.0;
    if (a <= 0)
        return {};
    return {qRed(value) / a, qGreen(value) / a, qBlue(value) / a, a};
}

// A value of 200 at alpha 0.5 is stored as 100. The clamp keeps rounding errors of the colour
// formulas inside 0..255.
std::uint16_t scaled(double value, double alpha) {
    return std::uint16_t(std::clamp(std::lround(value * alpha), 0L, 255L));
}

// Adding 127 makes the division round to nearest. With 100 below, a premultiplied 100 and alpha
// 128, this is (12700 + 25500 + 127) / 255 = 150.
std::uint8_t blend(std::uint8_t below, std::uint16_t premultiplied, std::uint8_t alpha) {
    return std::uint8_t((below * (255 - alpha) + premultiplied * 255 + 127) / 255);
}

} // namespace

YuvOverlayImage::YuvOverlayImage(const QImage& image) {
    // Leaves width and height at zero, so isEmpty is true and the loops of blendInto have nothing
    // to do.
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull())
        return;
    width_ = image.width();
    height_ = image.height();
    luma_.resize(std::size_t(width_) * std::size_t(height_));
    alpha_.resize(luma_.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Pixel p = pixelAt(image, x, y);
            const std::size_t at = std::size_t(y) * std::size_t(width_) + std::size_t(x);
            luma_[at] = scaled(0.299 * p.r + 0.587 * p.g + 0.114 * p.b, p.a);
            alpha_[at] = std::uint8_t(std::lround(p.a * 255));
        }
    // Rounded up, so an odd last column or row gets chroma too: a width of 5 gives 3 blocks.
    const int chromaWidth = (width_ + 1) / 2, chromaHeight = (height_ + 1) / 2;
    cb_.resize(std::size_t(chromaWidth) * std::size_t(chromaHeight));
    cr_.resize(cb_.size());
    chromaAlpha_.resize(cb_.size());
    for (int cy = 0; cy < chromaHeight; ++cy)
        for (int cx = 0; cx < chromaWidth; ++cx) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < 2 && 2 * cy + dy < height_; ++dy)
                for (int dx = 0; dx < 2 && 2 * cx + dx < width_; ++dx) {
                    const Pixel p = pixelAt(image, 2 * cx + dx, 2 * cy + dy);
                    // Colours are weighted by alpha, so transparent pixels do not tint the block;
                    // dividing by the summed alpha below gives the mean colour.
                    r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
                }
            const std::size_t at = std::size_t(cy) * std::size_t(chromaWidth) + std::size_t(cx);
            // The block keeps the zeros from resize, and blendInto skips it for its zero alpha.
            if (a <= 0)
                continue;
            // Divided by 4 even at an odd edge, where the pixels outside the image count as
            // transparent. One opaque pixel in a block gives 0.25, stored as 64.
            const double alpha = a / 4;
            r /= a, g /= a, b /= a;
            cb_[at] = scaled(128 - 0.168736 * r - 0.331264 * g + 0.5 * b, alpha);
            cr_[at] = scaled(128 + 0.5 * r - 0.418688 * g - 0.081312 * b, alpha);
            chromaAlpha_[at] = std::uint8_t(std::lround(alpha * 255));
        }
}

bool YuvOverlayImage::blendInto(AVFrame& frame, QPoint topLeft) const {
    if (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P)
        return false;
    // Clearing the lowest bit rounds down for negative positions too: 7 becomes 6 and -3 becomes
    // -4. This lines the overlay's 2 x 2 blocks up with the picture's chroma samples.
    const int left = topLeft.x() & ~1, top = topLeft.y() & ~1;
    const int right = std::min(frame.width, left + width_);
    const int bottom = std::min(frame.height, top + height_);
    // With a negative top the loop starts at picture row 0, and y - top skips the overlay rows
    // above it.
    for (int y = std::max(0, top); y < bottom; ++y) {
        std::uint8_t* row = frame.data[0] + std::ptrdiff_t(y) * frame.linesize[0];
        const std::size_t base = std::size_t(y - top) * std::size_t(width_);
        for (int x = std::max(0, left); x < right; ++x) {
            const std::size_t at = base + std::size_t(x - left);
            if (alpha_[at] != 0)
                row[x] = blend(row[x], luma_[at], alpha_[at]);
        }
    }
    const int chromaWidth = (width_ + 1) / 2;
    // Since top and left are even, so are the starting row and column; steps of 2 then visit each
    // block once and the halved indices are exact.
    for (int y = std::max(0, top); y < bottom; y += 2) {
        std::uint8_t* u = frame.data[1] + std::ptrdiff_t(y / 2) * frame.linesize[1];
        std::uint8_t* v = frame.data[2] + std::ptrdiff_t(y / 2) * frame.linesize[2];
        const std::size_t base = std::size_t((y - top) / 2) * std::size_t(chromaWidth);
        for (int x = std::max(0, left); x < right; x += 2) {
            const std::size_t at = base + std::size_t((x - left) / 2);
            const std::uint8_t a = chromaAlpha_[at];
            if (a == 0)
                continue;
            u[x / 2] = blend(u[x / 2], cb_[at], a);
            v[x / 2] = blend(v[x / 2], cr_[at], a);
        }
    }
    return true;
}

} // namespace camdeck::telemetry
