// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/UserDataSei.h"

#include <cstring>

extern "C" {
#include <libavcodec/packet.h>
}

namespace camdeck::media {
namespace {

// Wraps a payload in an SEI NAL unit and puts such a unit into an encoded packet ahead of its
// first slice. seiNalUnit writes header, type, size and payload and has addEmulationPrevention
// escape the result. insertNalUnitBeforeFirstSlice finds the place with firstSliceOffset and
// writes the start code itself, so the unit must come without one. The packet has to use start
// codes, not length prefixes.
constexpr int h264SeiType = 6;
constexpr int hevcPrefixSeiType = 39;

// Writes a 0xFF for each full 255, then the rest: 300 becomes FF 2D and 255 becomes FF 00. The
// last byte is below 0xFF, which tells a reader where the number ends.
void appendSeiNumber(std::vector<std::uint8_t>& out, std::size_t value) {
    for (; value >= 0xFF; value -= 0xFF)
        out.push_back(0xFF);
    out.push_back(std::uint8_t(value));
}

// Slices: H.264 types 1 to 5; HEVC's coded pictures are types 0 to 31 (the VCL range).
bool isSlice(VideoCodec codec, std::uint8_t firstHeaderByte) {
    if (codec == VideoCodec::hevc)
        return ((firstHeaderByte >> 1) & 0x3F) < 32;
    const int type = firstHeaderByte & 0x1F;
    return type >= 1 && type <= 5;
}

} // namespace

std::vector<std::uint8_t> seiNalUnit(VideoCodec codec, std::span<const std::uint8_t> payload,
                                     int payloadType) {
    std::vector<std::uint8_t> rbsp;
    if (codec == VideoCodec::hevc)
        rbsp = {std::uint8_t(hevcPrefixSeiType << 1), 0x01}; // layer 0, temporal id 0
    else
        rbsp = {std::uint8_t(h264SeiType)};
    appendSeiNumber(rbsp, std::size_t(std::max(0, payloadType)));
    // The size counts the payload before escaping, since a reader removes the escape bytes first.
    appendSeiNumber(rbsp, payload.size());
    rbsp.insert(rbsp.end(), payload.begin(), payload.end());
    // The stop bit and its padding; the payload is whole bytes, so they fill one byte of their
    // own.
    rbsp.push_back(0x80);
    return addEmulationPrevention(rbsp);
}

std::vector<std::uint8_t> addEmulationPrevention(std::span<const std::uint8_t> rbsp) {
    std::vector<std::uint8_t> out;
    out.reserve(rbsp.size() + rbsp.size() / 64 + 4);
    int zeros = 0;
    for (const std::uint8_t byte : rbsp) {
        // Two zeros followed by 0 to 3 could be read as a start code or an escape. 00 00 01
        // becomes 00 00 03 01, and four zeros become 00 00 03 00 00, as the count starts again
        // after the inserted byte.
        if (zeros >= 2 && byte <= 0x03) {
            out.push_back(0x03);
            zeros = 0;
        }
        out.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return out;
}

std::size_t firstSliceOffset(VideoCodec codec, std::span<const std::uint8_t> accessUnit) {
    const std::size_t size = accessUnit.size();
    for (std::size_t i = 0; i + 3 < size; ++i) {
        if (accessUnit[i] != 0 || accessUnit[i + 1] != 0 || accessUnit[i + 2] != 1)
            continue;
        if (isSlice(codec, accessUnit[i + 3]))
            return i > 0 && accessUnit[i - 1] == 0 ? i - 1 : i; // a four-byte start code
        // With the loop's own step this moves on to the byte after the start code.
        i += 2;
    }
    // Without a slice the offset is the end, so an insertion there appends.
    return size;
}

bool insertNalUnitBeforeFirstSlice(AVPacket& packet, VideoCodec codec,
                                   std::span<const std::uint8_t> nalUnit) {
    static constexpr std::uint8_t startCode[] = {0, 0, 0, 1};
    // Kept as an offset, because the calls below may move the data to another buffer.
    const std::size_t at = firstSliceOffset(codec, {packet.data, std::size_t(std::max(packet.size, 0))});
    const int added = int(sizeof startCode + nalUnit.size());
    // av_grow_packet changes packet.size, so the old size is noted first.
    const std::size_t oldSize = std::size_t(packet.size);
    if (av_packet_make_writable(&packet) < 0 || av_grow_packet(&packet, added) < 0)
        return false;
    // The tail moves up over itself, which memmove allows and memcpy does not.
    std::memmove(packet.data + at + std::size_t(added), packet.data + at, oldSize - at);
    std::memcpy(packet.data + at, startCode, sizeof startCode);
    std::memcpy(packet.data + at + sizeof startCode, nalUnit.data(), nalUnit.size());
    return true;
}

} // namespace camdeck::media
