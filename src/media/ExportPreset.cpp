#include "media/ExportPreset.h"

#include <array>

namespace camdeck::media {

namespace {

const std::array<ExportPreset, 4>& allPresets() {
    static const std::array<ExportPreset, 4> presets{{
        {"2560x1920", VideoCodec::h264, 2560, 1920, "veryfast", 21, ""},
        {"1920x1440", VideoCodec::h264, 1920, 1440, "veryfast", 21, ""},
        {"1280x960", VideoCodec::h264, 1280, 960, "veryfast", 21, ""},
        // hvc1 (parameter sets in the sample entry) is what most players accept; hev1 is often refused.
        {"hevc-2560x1920", VideoCodec::hevc, 2560, 1920, "fast", 26, "hvc1"},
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

std::vector<std::string> exportPresetNames() {
    std::vector<std::string> names;
    for (const ExportPreset& preset : allPresets()) {
        names.push_back(preset.name);
    }
    return names;
}

} // namespace camdeck::media
