// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When each picture of a video track starts, from the file's index: no picture is decoded.

#include "media/MediaTime.h"

#include <string>
#include <vector>

namespace camdeck::media {

// The start times of the pictures of stream `streamIndex` of `path`, rising, in the stream's time (the
// times a decoder gives its frames). Empty when the file cannot be read. `parameterSetSource` as for
// Asset::open.
std::vector<MediaTime> videoFrameTimes(const std::string& path, int streamIndex,
                                       const std::string& parameterSetSource = {});

} // namespace camdeck::media
