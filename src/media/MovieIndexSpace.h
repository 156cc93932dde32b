// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where an MPEG-4 movie of one video track keeps its index (the moov box): in front of the pictures, so
// that it plays while it is still being downloaded. A movie whose picture count is known before it is
// written keeps room for the index at the front and writes it there at the end. Otherwise the muxer
// writes the index after the pictures and then moves every picture back to put it in front, which
// rewrites the whole file once more.

#include <cstdint>

extern "C" {
struct AVDictionary;
}

namespace camdeck::media {

// Bytes the index of a movie of `pictures` pictures needs at most, whatever their durations, display
// offsets and key frames: each picture can take an entry of every table of the index. 0 when the room
// cannot be reserved (no pictures, or more than the muxer's option holds).
std::int64_t indexRoomFor(std::int64_t pictures);

// Sets the mp4 muxer's options for an index in front of the pictures: room reserved for `pictures`
// pictures (at most; 0: unknown), or else moved there at the end.
void putIndexInFront(AVDictionary** options, std::int64_t pictures);

} // namespace camdeck::media
