// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ExportPreset.h"

#include <array>
#include <span>

namespace camdeck::media {

namespace {

// Picks a named preset from a fixed table and fits it to a canvas. Lookups return copies, so the
// width and level that fitting overwrites never reach the shared table, and the name list keeps
// the table's order. Fitting settles the width first and then asks for the encoder level, because
// the level depends on the final size and the frame rate.
const std::array<ExportPreset, 5>& allPresets() {
    static const std::array<ExportPreset, 5> presets{{
        {"2560x1920", VideoCodec::h264, 2560, 1920, "veryfast", 21, ""},
        {"1920x1440", VideoCodec::h264, 1920, 1440, "veryfast", 21, ""},
        {"1280x960", VideoCodec::h264, 1280, 960, "veryfast", 21, ""},
        // hvc1 (parameter sets in the sample entry) is what most players accept; hev1 is often refused.
        {"hevc-2560x1920", VideoCodec::hevc, 2560, 1920, "fast", 26, "hvc1"},
        // 16:9, the canvas fitted inside with black bars.
        {"1920x1080", VideoCodec::h264, 1920, 1080, "veryfast", 21, ""},
    }};
    return presets;
}

} // namespace

std::optional<ExportPreset> exportPresetNamed(std::string_view name) {
    for (const ExportPreset& preset : allPresets()) {
        if (preset.name == name) {
            return preset;
        }
    }
    return std::nullopt;
}

ExportPreset presetForCanvas(ExportPreset preset, int canvasWidth, int canvasHeight, double framesPerSecond) {
    if (canvasWidth > 0 && canvasHeight > 0) {
        const double width = double(preset.height) * canvasWidth / canvasHeight;
        // Rounds to the nearest even width: height 1920 on a 1920 x 1080 canvas gives 3413.3, half
        // of that rounds to 1707, and the width becomes 3414.
        preset.width = 2 * int(width / 2 + 0.5);
    }
    preset.level = encoderLevel(preset.codec, preset.width, preset.height, framesPerSecond);
    return preset;
}

int encoderLevel(VideoCodec codec, int width, int height, double framesPerSecond) {
    struct Limit {
        int level;
        double pictureSize; // macroblocks (H.264) or luma samples (HEVC) per picture
        double pictureRate; // the same per second
    };
    // H.264 Table A-1 (MaxFS, MaxMBPS); HEVC Table A.8 (MaxLumaPs, MaxLumaSr).
    static const Limit h264[] = {{30, 1620, 40500},     {31, 3600, 108000},    {32, 5120, 216000},
                                 {40, 8192, 245760},    {42, 8704, 522240},    {50, 22080, 589824},
                                 {51, 36864, 983040},   {52, 36864, 2073600},  {60, 139264, 4177920},
                                 {61, 139264, 8355840}, {62, 139264, 16711680}};
    static const Limit hevc[] = {{30, 552960, 16588800},     {31, 983040, 33177600},
                                 {40, 2228224, 66846720},    {41, 2228224, 133693440},
                                 {50, 8912896, 267386880},   {51, 8912896, 534773760},
                                 {52, 8912896, 1069547520},  {60, 35651584, 1069547520},
                                 {61, 35651584, 2139095040}, {62, 35651584, 4278190080}};
    const bool isHevc = codec == VideoCodec::hevc;
    // H.264 counts whole 16 x 16 macroblocks, so partly filled ones round up: 1920 x 1080 is 120 x
    // 68 = 8160. The products are taken as double, beyond the range of int.
    const double size = isHevc ? double(width) * height : double((width + 15) / 16) * ((height + 15) / 16);
    // Both tables must stay in ascending order, since the first row that fits is returned. 8160
    // macroblocks at 30 frames per second make 244800, which level 40 still holds; at 60 the rate
    // rules it out and 42 is chosen.
    for (const Limit& limit : isHevc ? std::span<const Limit>(hevc) : std::span<const Limit>(h264))
        if (size <= limit.pictureSize && size * framesPerSecond <= limit.pictureRate)
            return limit.level;
    return 0;
}

std::vector<std::string> exportPresetNames() {
    std::vector<std::string> names;
    for (const ExportPreset& preset : allPresets()) {
        names.push_back(preset.name);
    }
    return names;
}

} // namespace camdeck::media
