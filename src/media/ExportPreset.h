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
};

inline constexpr std::string_view defaultExportPresetName = "2560x1920";

// The preset called `name`, or none for a name no size choice uses.
std::optional<ExportPreset> exportPresetNamed(std::string_view name);

// All preset names, the default first.
std::vector<std::string> exportPresetNames();

} // namespace camdeck::media
