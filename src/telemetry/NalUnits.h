// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The NAL units of an MP4 packet: each is preceded by its length (1 to 4 bytes, big-endian, the size
// the avcC record names). Reading them needs no decoding.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace camdeck::telemetry {

// The length-prefix size of an avcC decoder configuration record; none for anything else (an Annex B
// stream, HEVC, no extradata).
std::optional<int> avccLengthSize(std::span<const std::uint8_t> extradata);
// The same for an HEVC hvcC record (23 bytes and more); none for Annex B extradata or a short record.
std::optional<int> hvccLengthSize(std::span<const std::uint8_t> extradata);

// The NAL units of one packet, in order. A length that runs past the packet ends the list there.
std::vector<std::span<const std::uint8_t>> lengthPrefixedNalUnits(std::span<const std::uint8_t> packet,
                                                                  int lengthSize);

} // namespace camdeck::telemetry
