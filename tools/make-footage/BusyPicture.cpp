// SPDX-License-Identifier: GPL-3.0-or-later
#include "make-footage/BusyPicture.h"

#include "make-footage/FrameCode.h"

#include <algorithm>
#include <cmath>

namespace camdeck::footage {
namespace {

constexpr double kCarBitRate = 4.5e6;
constexpr double kCarPixelRate = 1280.0 * 960.0 * 36.0;

// Small and fast: the noise of one frame takes a few milliseconds.
struct XorShift {
    std::uint32_t state;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

std::uint8_t clampByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Value noise: random values on a lattice of `cell` pixels, bilinearly interpolated, periodic in x.
void addOctave(std::vector<float>& field, int width, int height, int cell, float amplitude,
               XorShift& random) {
    const int columns = std::max(1, width / cell);
    const int rows = height / cell + 2;
    std::vector<float> lattice(static_cast<std::size_t>(columns) * rows);
    for (float& value : lattice)
        value = (static_cast<float>(random.next() % 2001) / 1000.0f - 1.0f) * amplitude;
    const float step = static_cast<float>(columns) / static_cast<float>(width);
    for (int y = 0; y < height; ++y) {
        const float fy = static_cast<float>(y) / static_cast<float>(cell);
        const int y0 = static_cast<int>(fy);
        const float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) * step;
            const int x0 = static_cast<int>(fx) % columns;
            const int x1 = (x0 + 1) % columns;
            const float tx = fx - std::floor(fx);
            const auto at = [&](int column, int row) {
                return lattice[static_cast<std::size_t>(row) * columns + column];
            };
            const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
            const float bottom = at(x0, y0 + 1) + (at(x1, y0 + 1) - at(x0, y0 + 1)) * tx;
            field[static_cast<std::size_t>(y) * width + x] += top + (bottom - top) * ty;
        }
    }
}

std::vector<std::int8_t> makeTexture(int width, int height, float scale, XorShift& random) {
    std::vector<float> field(static_cast<std::size_t>(width) * height, 0.0f);
    // Coarse shapes, finer structure and grain, like a street seen through a wide lens.
    const int base = std::max(4, std::min(width, height * 2) / 20);
    addOctave(field, width, height, base, 40 * scale, random);
    addOctave(field, width, height, std::max(2, base / 4), 30 * scale, random);
    addOctave(field, width, height, 2, 20 * scale, random);
    std::vector<std::int8_t> texture(field.size());
    for (std::size_t i = 0; i < field.size(); ++i)
        texture[i] = static_cast<std::int8_t>(std::clamp(std::lround(field[i]), -127L, 127L));
    return texture;
}

} // namespace

std::int64_t carBitRate(int width, int height, double framesPerSecond) {
    // Newer cars code their larger pictures far more thinly than the older cars' rate scaled by pixels
    // would (front ~69 MB a minute); decoding costs follow the bits, so benchmarks need the real rates.
    const double perSecondAt36 = width == 2896 && height == 1876  ? 9e6
                                 : width == 1448 && height == 938 ? 4e6
                                                                  : 0;
    if (perSecondAt36 > 0)
        return std::llround(perSecondAt36 * framesPerSecond / 36);
    return std::llround(kCarBitRate * double(width) * double(height) * framesPerSecond / kCarPixelRate);
}

BusyPicture::BusyPicture(int width, int height, std::uint32_t seed)
    : width_(width), height_(height), codeTop_(frameCodeRect(width, height).top()), period_(2 * width),
      seed_(seed | 1u) {
    XorShift random{seed_ * 2654435761u | 1u};
    texture_ = makeTexture(period_, height_, 1.0f, random);
    colour_ = makeTexture(period_ / 2, height_ / 2, 0.5f, random);
}

void BusyPicture::apply(std::uint8_t* const planes[3], const int strides[3], std::int64_t frameIndex) const {
    XorShift random{static_cast<std::uint32_t>(frameIndex * 2246822519u) ^ seed_};
    random.next();
    // The far layer (upper half) drifts slowly, the near one fast, so no single motion vector fits.
    const auto shiftFor = [&](int y, std::int64_t speed) {
        const std::int64_t wobble =
            static_cast<std::int64_t>(3.0 * std::sin(double(frameIndex) * 0.11 + y * 0.002));
        return static_cast<int>(((frameIndex * speed + wobble) % period_ + period_) % period_);
    };
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* row = planes[0] + static_cast<std::ptrdiff_t>(y) * strides[0];
        const std::int8_t* texture = texture_.data() + static_cast<std::size_t>(y) * period_;
        const bool onCode = y >= codeTop_;
        const int shift = shiftFor(y, y < height_ / 2 ? 2 : 5);
        // On the code the texture is faint and the noise light: the cells keep their black and white.
        const int detailShift = onCode ? 3 : 0;
        const std::uint32_t noiseMask = onCode ? 7 : 15;
        const int noiseOffset = onCode ? 3 : 7;
        int at = shift;
        for (int x = 0; x < width_; ++x) {
            const int noise = static_cast<int>(random.next() & noiseMask) - noiseOffset;
            row[x] = clampByte(row[x] + (texture[at] >> detailShift) + noise);
            if (++at == period_)
                at = 0;
        }
    }
    const int chromaWidth = width_ / 2, chromaHeight = height_ / 2, chromaPeriod = period_ / 2;
    for (int plane = 1; plane <= 2; ++plane) {
        for (int y = 0; y < std::min(chromaHeight, codeTop_ / 2); ++y) {
            std::uint8_t* row = planes[plane] + static_cast<std::ptrdiff_t>(y) * strides[plane];
            const std::int8_t* texture = colour_.data() + static_cast<std::size_t>(y) * chromaPeriod;
            int at =
                (shiftFor(2 * y, 2 * y < height_ / 2 ? 2 : 5) / 2 + (plane == 2 ? chromaPeriod / 3 : 0)) %
                chromaPeriod;
            for (int x = 0; x < chromaWidth; ++x) {
                row[x] = clampByte(row[x] + texture[at]);
                if (++at == chromaPeriod)
                    at = 0;
            }
        }
    }
}

} // namespace camdeck::footage
