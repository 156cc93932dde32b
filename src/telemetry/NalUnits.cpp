// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/NalUnits.h"

namespace camdeck::telemetry {

std::optional<int> avccLengthSize(std::span<const std::uint8_t> extradata) {
    // configurationVersion 1, then profile, compatibility, level, and six reserved bits + size - 1.
    if (extradata.size() < 7 || extradata[0] != 1)
        return std::nullopt;
    const int size = (extradata[4] & 0x03) + 1;
    return size == 3 ? std::nullopt : std::optional<int>(size);
}

std::optional<int> hvccLengthSize(std::span<const std::uint8_t> extradata) {
    // Annex B parameter sets start with a start code; an hvcC record with its version (1; some
    // writers put 0), and keeps lengthSizeMinusOne in the low bits of byte 21.
    if (extradata.size() < 23 || extradata[0] > 1)
        return std::nullopt;
    const int size = (extradata[21] & 0x03) + 1;
    return size == 3 ? std::nullopt : std::optional<int>(size);
}

std::vector<std::span<const std::uint8_t>> lengthPrefixedNalUnits(std::span<const std::uint8_t> packet,
                                                                  int lengthSize) {
    std::vector<std::span<const std::uint8_t>> units;
    if (lengthSize < 1 || lengthSize > 4)
        return units;
    std::size_t position = 0;
    while (packet.size() - position >= std::size_t(lengthSize)) {
        std::size_t length = 0;
        for (int i = 0; i < lengthSize; ++i)
            length = (length << 8) | packet[position + i];
        position += lengthSize;
        if (length > packet.size() - position)
            break;
        if (length > 0)
            units.push_back(packet.subspan(position, length));
        position += length;
    }
    return units;
}

} // namespace camdeck::telemetry
