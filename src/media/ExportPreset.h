// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export sizes the export panel offers, by name, and how each one is encoded.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace camdeck::media {

enum class VideoCodec { h264, hevc };

struct ExportPreset {
    std::string name;
    VideoCodec codec = VideoCodec::h264;
    int width = 0; // output size; the canvas is scaled to it
    int height = 0;
    std::string encoderPreset; // libx264 / libx265 speed preset
    int crf = 0;
    std::string codecTag; // MP4 sample entry tag; empty keeps the muxer's default
    int level = 0;        // encoder level (see encoderLevel); 0 lets the encoder choose
};

inline constexpr std::string_view defaultExportPresetName = "2560x1920";

// The preset called `name`, or none for a name no size choice uses.
std::optional<ExportPreset> exportPresetNamed(std::string_view name);

// All preset names, the default first.
std::vector<std::string> exportPresetNames();

// The preset as it applies to a canvas of `canvasWidth` x `canvasHeight`: its height kept, its width
// following the canvas's shape (even, as the encoders need), and the encoder level that size needs at
// `framesPerSecond`. On the classic 4:3 canvas the preset's own size.
ExportPreset presetForCanvas(ExportPreset preset, int canvasWidth, int canvasHeight, double framesPerSecond);

// The lowest level whose picture size and picture rate limits hold for the size: H.264 as level_idc
// (40 is 4.0, 51 is 5.1), HEVC as ten times the level (50 is 5.0). 0 when no level fits.
int encoderLevel(VideoCodec codec, int width, int height, double framesPerSecond);

} // namespace camdeck::media
