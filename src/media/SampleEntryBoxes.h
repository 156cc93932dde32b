// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the picture facts FFmpeg's MP4 demuxer does not expose: the clean aperture ('clap') and pixel
// aspect ('pasp') boxes of each track's first sample entry.

#include "media/Asset.h"

#include <optional>
#include <string>
#include <vector>

namespace camdeck::media {

struct SampleEntryFacts {
    std::optional<CleanAperture> cleanAperture;
    std::optional<PixelAspectRatio> pixelAspectRatio;
};

// One entry per 'trak' box, in file order (FFmpeg's stream order); empty for a file that is not MP4
// or cannot be read.
std::vector<SampleEntryFacts> readSampleEntryFacts(const std::string& path);

// The same, from the bytes of a 'moov' box's payload (tests feed hand-made boxes).
std::vector<SampleEntryFacts> parseMovieBox(const std::string& moovPayload);

} // namespace camdeck::media
