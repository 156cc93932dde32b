// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// User data SEI messages ("user data unregistered", payload type 5) written into a coded picture:
// the NAL unit that holds one (an H.264 SEI unit or an HEVC prefix SEI unit) and its place in an
// Annex B access unit, after the parameter sets and other SEI and before the first slice, where a
// decoder looks for the messages of that picture.

#include "media/ExportPreset.h"

#include <cstdint>
#include <span>
#include <vector>

extern "C" {
struct AVPacket;
}

namespace camdeck::media {

inline constexpr int userDataUnregisteredPayloadType = 5;

// The user data messages of one picture, each a whole payload (its UUID first); empty: none.
using UserDataMessages = std::vector<std::vector<std::uint8_t>>;

// A whole SEI NAL unit (its header, one message of `payloadType` holding `payload`, the RBSP stop
// bit) with the emulation-prevention bytes it needs; no start code or length prefix.
std::vector<std::uint8_t> seiNalUnit(VideoCodec codec, std::span<const std::uint8_t> payload,
                                     int payloadType = userDataUnregisteredPayloadType);

// Emulation prevention: a 0x03 after two zero bytes wherever the next byte is 0..3.
std::vector<std::uint8_t> addEmulationPrevention(std::span<const std::uint8_t> rbsp);

// Where a NAL unit goes into an Annex B access unit so that it comes before the picture's first
// slice: the offset of that slice's start code, or the end when there is none.
std::size_t firstSliceOffset(VideoCodec codec, std::span<const std::uint8_t> accessUnit);

// Inserts the NAL unit, with a four-byte start code, before the packet's first slice. False when the
// packet cannot be made larger.
bool insertNalUnitBeforeFirstSlice(AVPacket& packet, VideoCodec codec, std::span<const std::uint8_t> nalUnit);

} // namespace camdeck::media
