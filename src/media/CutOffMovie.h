// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A camera file cut off before its index ('moov') was written, as when the car loses power while
// recording. Its pictures are still in the media data ('mdat'), in order, as length-prefixed H.264 NAL
// units; lost with the index are the sample table and the parameter sets (SPS/PPS live only in the
// index's 'avcC'). A readable file of the same camera and picture size lends its sample description and
// its frame rate; the pictures are found by walking the NAL units, and FFmpeg reads the file through an
// index made up for it, so seeking and stepping work as in any other file. The file is only read.

#include "media/FFmpegHandles.h"
#include "media/Mp4Boxes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace camdeck::media {

// What a readable file of the camera lends: everything about its video track but the samples.
struct MovieTemplate {
    std::string sampleDescription; // the whole 'stsd' box (avc1 and its avcC)
    int nalLengthSize = 4;         // bytes before each NAL unit, as avcC says
    std::uint32_t timeScale = 0;
    std::uint32_t frameDuration = 0; // the average, in timeScale ticks
    std::uint32_t width = 0;         // 'tkhd' width and height, 16.16 fixed point
    std::uint32_t height = 0;
};
// None when the file has no H.264 video track with frames.
std::optional<MovieTemplate> readMovieTemplate(const std::string& path);

struct MediaSample {
    std::uint64_t offset = 0; // in the file
    std::uint32_t size = 0;
    bool key = false; // holds an IDR picture
};

// The most pictures a cut-off file is read with: an hour at 60 frames per second, where the car writes
// a minute at 36 per file. More pictures make the file damaged (its walk would build an index larger
// than the rest of the program's memory).
inline constexpr std::size_t maxCutOffPictures = 216'000;
// The most NAL units one picture of it may have: H.264 levels allow about a thousand slices in a
// picture, and a picture has a few other units besides.
inline constexpr std::size_t maxUnitsPerCutOffPicture = 4096;

struct CutOffLayout {
    FileBox mediaData;
    std::vector<MediaSample> samples; // whole NAL units only; a unit the cut went through is left out
};
// None when the file has a complete index, no media data, no picture in it, more than
// maxCutOffPictures, or a picture of more than maxUnitsPerCutOffPicture units or 4 GB.
std::optional<CutOffLayout> readCutOffLayout(const std::string& path, int nalLengthSize);

// A 'moov' box for the samples: one video track with the template's description and frame rate.
std::string rebuiltMovieBox(const std::vector<MediaSample>& samples, const MovieTemplate& movie);

// The other places of a list, nearest to `index` first (the later one first at equal distance): the
// order in which the other minutes of a camera are asked to lend their parameter sets.
std::vector<std::size_t> nearestFirst(std::size_t index, std::size_t count);

// Opens a cut-off file with the parameter sets of `parameterSetSource`; null when either cannot be read,
// or when the pictures at the lender's frame rate last longer than an index can say.
InputFormatContextPtr openCutOffInput(const std::string& path, const std::string& parameterSetSource,
                                      bool probe = true);

} // namespace camdeck::media
