// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/YuvOverlayImage.h"

#include <algorithm>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace camdeck::media {
namespace {

// x / 255, rounded, for x up to 255 * 255.
inline unsigned divide255(unsigned x) {
    // Dividing by 255 without a division: x / 255 is close to (x + x / 256) / 256, and the 128
    // added first rounds it. 255 * 128 = 32640 becomes 32768, then (32768 + 128) >> 8 = 128.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// BT.601 full range in 16-bit fixed point, applied to premultiplied red, green, blue and alpha:
// every term is linear in them, so the result is the sample already multiplied by alpha. `shift`
// 16 for one pixel, 18 for the sum of a 2 x 2 block (its mean).
inline std::uint8_t lumaOf(int r, int g, int b, int shift) {
    // The weights add up to 65536, so a grey keeps its value: 100 for all three gives 6553600 +
    // 32768, and shifted by 16 that is 100 again.
    return std::uint8_t(std::min(255, (19595 * r + 38470 * g + 7471 * b + (1 << (shift - 1))) >> shift));
}
// The three colour weights cancel out for a grey, which leaves the alpha term alone: an opaque
// grey gives 128. Opaque blue comes to 256 before the clamp, so without it the cast to a byte
// would wrap to 0.
inline std::uint8_t cbOf(int r, int g, int b, int a, int shift) {
    // 128 / 255 * 65536 = 32896.5; never negative for premultiplied values (r, g, b <= a).
    return std::uint8_t(
        std::clamp((-11058 * r - 21710 * g + 32768 * b + 32897 * a + (1 << (shift - 1))) >> shift, 0, 255));
}
// As for cbOf, with red as the colour that reaches 256 when opaque. With shift 18 the inputs are
// sums up to 1020, which still fit in an int.
inline std::uint8_t crOf(int r, int g, int b, int a, int shift) {
    return std::uint8_t(
        std::clamp((32768 * r - 27439 * g - 5329 * b + 32897 * a + (1 << (shift - 1))) >> shift, 0, 255));
}

} // namespace

// Starts every sample as transparent: add nothing, keep 255 / 255 of what is below. The
// constructor relies on this when it skips pixels with no alpha.
void YuvOverlayImage::Plane::resize(int w, int h) {
    width = w;
    height = h;
    premultiplied.assign(std::size_t(w) * std::size_t(h), 0);
    inverseAlpha.assign(premultiplied.size(), 255);
}

// Needs the samples filled in first. A row of inverse alphas 255, 255, 0, 255 gives the run [2,
// 3); a fully transparent row ends with both bounds at the width, an empty run that blendInto
// passes over.
void YuvOverlayImage::Plane::findRuns() {
    first.assign(std::size_t(height), 0);
    last.assign(std::size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* inverse = inverseAlpha.data() + std::size_t(y) * std::size_t(width);
        int x0 = 0, x1 = width;
        while (x0 < x1 && inverse[x0] == 255)
            ++x0;
        while (x1 > x0 && inverse[x1 - 1] == 255)
            --x1;
        first[std::size_t(y)] = x0;
        last[std::size_t(y)] = x1;
    }
    // The emptiness test comes first because front() must not be called on an empty vector.
    uniform = !premultiplied.empty() &&
              std::all_of(premultiplied.begin(), premultiplied.end(),
                          [&](std::uint8_t v) { return v == premultiplied.front(); }) &&
              std::all_of(inverseAlpha.begin(), inverseAlpha.end(),
                          [&](std::uint8_t v) { return v == inverseAlpha.front(); });
    if (uniform) {
        uniformPremultiplied = premultiplied.front();
        uniformInverseAlpha = inverseAlpha.front();
    }
}

void YuvOverlayImage::Plane::blendInto(std::uint8_t* data, int linesize, int left, int top, int planeWidth,
                                       int planeHeight) const {
    // x and y count in the overlay's own samples, and the picture's edges are moved into those
    // terms. With left = -4 the columns start at 4 or later; an overlay wholly outside gets an
    // empty range and draws nothing.
    const int rowEnd = std::min(height, planeHeight - top);
    for (int y = std::max(0, -top); y < rowEnd; ++y) {
        const int x0 = std::max(first[std::size_t(y)], -left);
        const int x1 = std::min(last[std::size_t(y)], planeWidth - left);
        if (x0 >= x1)
            continue;
        // Points at where the overlay's column 0 falls, which for a negative left is before the
        // row itself; x0 is at least -left, so no such sample is touched. The signed
        // multiplication also allows a negative linesize.
        std::uint8_t* row = data + std::ptrdiff_t(top + y) * linesize + left;
        if (uniform) {
            const unsigned keep = uniformInverseAlpha, add = uniformPremultiplied;
            // The two parts are rounded apart and can pass 255: a chroma block whose blue and
            // alpha both sum to 1017 gets alpha 254 but Cb 255, and over a sample of 255 that
            // makes 1 + 255.
            for (int x = x0; x < x1; ++x)
                row[x] = std::uint8_t(std::min(255u, divide255(unsigned(row[x]) * keep) + add));
            continue;
        }
        const std::size_t base = std::size_t(y) * std::size_t(width);
        const std::uint8_t* add = premultiplied.data() + base;
        const std::uint8_t* keep = inverseAlpha.data() + base;
        for (int x = x0; x < x1; ++x)
            row[x] = std::uint8_t(std::min(255u, divide255(unsigned(row[x]) * keep[x]) + add[x]));
    }
}

YuvOverlayImage::YuvOverlayImage(const QImage& image) {
    // Returning here leaves both sizes at 0, which is what isEmpty() tests. The sample formulas
    // need colour already multiplied by alpha.
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull())
        return;
    width_ = image.width();
    height_ = image.height();
    luma_.resize(width_, height_);
    for (int y = 0; y < height_; ++y) {
        const QRgb* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const std::size_t base = std::size_t(y) * std::size_t(width_);
        for (int x = 0; x < width_; ++x) {
            const QRgb p = pixels[x];
            if (qAlpha(p) == 0)
                continue;
            luma_.premultiplied[base + std::size_t(x)] = lumaOf(qRed(p), qGreen(p), qBlue(p), 16);
            luma_.inverseAlpha[base + std::size_t(x)] = std::uint8_t(255 - qAlpha(p));
        }
    }
    luma_.findRuns();
    // Rounded up so that an odd last column or row still has chroma: a width of 5 gives 3 samples,
    // the last one for column 4 alone.
    const int chromaWidth = (width_ + 1) / 2, chromaHeight = (height_ + 1) / 2;
    cb_.resize(chromaWidth, chromaHeight);
    cr_.resize(chromaWidth, chromaHeight);
    for (int cy = 0; cy < chromaHeight; ++cy)
        for (int cx = 0; cx < chromaWidth; ++cx) {
            // The block's mean; a pixel outside an odd-sized image counts as transparent.
            int r = 0, g = 0, b = 0, a = 0;
            // The sum is divided by 4 even where the block has fewer pixels. Two opaque pixels at
            // an odd right edge sum to alpha 510, so the sample gets (510 + 2) / 4 = 128, about
            // half strength.
            for (int dy = 0; dy < 2 && 2 * cy + dy < height_; ++dy) {
                const QRgb* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(2 * cy + dy));
                for (int dx = 0; dx < 2 && 2 * cx + dx < width_; ++dx) {
                    const QRgb p = pixels[2 * cx + dx];
                    r += qRed(p), g += qGreen(p), b += qBlue(p), a += qAlpha(p);
                }
            }
            if (a == 0)
                continue;
            const std::size_t at = std::size_t(cy) * std::size_t(chromaWidth) + std::size_t(cx);
            const int alpha = (a + 2) / 4;
            cb_.premultiplied[at] = cbOf(r, g, b, a, 18);
            cr_.premultiplied[at] = crOf(r, g, b, a, 18);
            // Cb and Cr cover the same block, so they share one alpha, while luma keeps its own
            // for each pixel.
            cb_.inverseAlpha[at] = cr_.inverseAlpha[at] = std::uint8_t(255 - alpha);
        }
    cb_.findRuns();
    cr_.findRuns();
}

// Counts two byte vectors and two int vectors for each plane, by their size and not their
// capacity. The source image is not kept, so it adds nothing.
std::size_t YuvOverlayImage::byteSize() const {
    std::size_t bytes = sizeof(*this);
    for (const Plane* plane : {&luma_, &cb_, &cr_})
        bytes += 2 * plane->premultiplied.size() + 2 * sizeof(int) * plane->first.size();
    return bytes;
}

// Writes straight into the frame's planes. The format is tested before emptiness, so an empty
// overlay still returns false for a format that is not handled.
bool YuvOverlayImage::blendInto(AVFrame& frame, QPoint topLeft) const {
    if (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P)
        return false;
    if (isEmpty())
        return true;
    // Clearing the lowest bit rounds down for negative positions too: -3 becomes -4. Even
    // coordinates make the halves below exact and line the overlay's 2 x 2 blocks up with the
    // picture's.
    const int left = topLeft.x() & ~1, top = topLeft.y() & ~1;
    luma_.blendInto(frame.data[0], frame.linesize[0], left, top, frame.width, frame.height);
    const int chromaWidth = (frame.width + 1) / 2, chromaHeight = (frame.height + 1) / 2;
    cb_.blendInto(frame.data[1], frame.linesize[1], left / 2, top / 2, chromaWidth, chromaHeight);
    cr_.blendInto(frame.data[2], frame.linesize[2], left / 2, top / 2, chromaWidth, chromaHeight);
    return true;
}

} // namespace camdeck::media
