// SPDX-License-Identifier: GPL-3.0-or-later
// One packet of a camera file as the telemetry reader walks it: its length-prefixed NAL units, the SEI
// messages in them and the protobuf message of the car's, as H.264 or as HEVC. The first byte picks
// the length-prefix size (1 to 4 bytes, its low bits as in the avcC record) and the codec (bit 2).
#include "telemetry/NalUnits.h"
#include "telemetry/SeiPayload.h"

#include <cstdint>

using namespace camdeck::telemetry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const Bytes packet(data + 1, size - 1);
    const VideoCodec codec = (data[0] & 4) != 0 ? VideoCodec::hevc : VideoCodec::h264;
    (void)avccLengthSize(packet);
    (void)hvccLengthSize(packet);
    for (const Bytes unit : lengthPrefixedNalUnits(packet, (data[0] & 3) + 1)) {
        if (unit.data() < packet.data() || unit.data() + unit.size() > packet.data() + packet.size())
            __builtin_trap();
        (void)telemetryFromNalUnit(unit, codec);
        if (const auto message = telemetryMessageFromNalUnit(unit, codec))
            if (message->payload.size() > unit.size())
                __builtin_trap();
    }
    const std::vector<std::uint8_t> rbsp = removeEmulationPrevention(packet);
    for (const SeiMessage& message : seiMessages(rbsp, codec))
        if (const auto bytes = telemetryMessageBytes(message))
            (void)decodeTelemetryMessage(*bytes);
    (void)decodeTelemetryMessage(packet);
    return 0;
}
