// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieIndexSpace.h"

extern "C" {
#include <libavutil/dict.h>
}

#include <limits>
#include <string>

namespace camdeck::media {

namespace {

// Per picture at most: its duration (stts, 8 bytes), display offset (ctts, 8), size (stsz, 4), a chunk
// of its own (stsc 12 and co64 8), key frame (stss, 4) and dependency flags (sdtp, 1).
constexpr std::int64_t bytesPerPicture = 48;
// The boxes that do not grow with the pictures: the movie and track headers, edit list, sample
// description with the parameter sets, handler and the muxer's name (a few hundred bytes to a few KiB).
constexpr std::int64_t fixedBytes = 64 * 1024;

} // namespace

std::int64_t indexRoomFor(std::int64_t pictures) {
    if (pictures <= 0 || pictures > (std::numeric_limits<int>::max() - fixedBytes) / bytesPerPicture) {
        return 0;
    }
    return fixedBytes + pictures * bytesPerPicture;
}

void putIndexInFront(AVDictionary** options, std::int64_t pictures) {
    if (const std::int64_t room = indexRoomFor(pictures); room > 0) {
        av_dict_set(options, "moov_size", std::to_string(room).c_str(), 0);
    } else {
        av_dict_set(options, "movflags", "+faststart", 0);
    }
}

} // namespace camdeck::media
