// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FFmpeg's MP4 muxer writes no clean aperture for compressed video, so the writer adds the 'clap' box to
// the track's sample entry itself, once the file is complete.

#include "media/Asset.h"

#include <string>

namespace camdeck::media {

// Appends a 'clap' box to the first sample entry of the first track of the MP4 at `path`, whose index
// ('moov') must be the file's last box, so no media offset moves. False, with `error` set, otherwise.
bool addCleanApertureBox(const std::string& path, const CleanAperture& aperture, std::string& error);

} // namespace camdeck::media
