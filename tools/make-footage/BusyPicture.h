// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moving detail and noise laid over a generated frame, so that encoders and decoders work about as hard
// as on the car's footage (flat colour and text are many times cheaper and flatter every benchmark).
//
// Two layers of texture drift across the picture at different speeds, and every pixel gets fresh noise
// in every frame. Above the frame code the picture is fully busy; on the code the texture is faint and
// chroma stays neutral, so the code still reads back after an encode, a scale and a range change.

#include <cstdint>
#include <vector>

namespace camdeck::footage {

// The car's bit rate for a picture size and rate: about 4.5 Mbit/s at 1280 x 960 and 36 fps, scaled
// by the number of pixels per second; the newer cars' sizes at their own rates (9 Mbit/s at
// 2896 x 1876, 4 Mbit/s at 1448 x 938, both at 36 fps).
std::int64_t carBitRate(int width, int height, double framesPerSecond);

class BusyPicture {
public:
    // `seed` tells cameras apart (each camera of a recording gets its own texture).
    BusyPicture(int width, int height, std::uint32_t seed);

    // Adds the pattern of frame `frameIndex` to full-range 4:2:0 planes of the picture's size.
    void apply(std::uint8_t* const planes[3], const int strides[3], std::int64_t frameIndex) const;

private:
    int width_;
    int height_;
    int codeTop_;                      // first luma row of the frame code
    int period_;                       // texture width; it wraps around horizontally
    std::vector<std::int8_t> texture_; // luma detail, period_ x height_
    std::vector<std::int8_t> colour_;  // chroma detail, period_/2 x height_/2
    std::uint32_t seed_;
};

} // namespace camdeck::footage
