// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the car's telemetry in an H.264 SEI NAL unit (nal_unit_type 6), or in an HEVC SEI unit
// (types 39 and 40: a re-encoded file carries the same message there). The car writes one user
// data message (payload type 5) before each picture whose payload is a run of 0x42 bytes, one 0x69
// and then a SeiMetadata protobuf message. It carries no proper 16-byte UUID, which is why FFmpeg's
// decoder side data cannot be used. Every other SEI message (the encoder's own among them) is
// skipped. All functions are pure and never read outside the bytes they are given.

#include "media/ExportPreset.h"
#include "telemetry/TelemetryValues.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace camdeck::telemetry {

using Bytes = std::span<const std::uint8_t>;

using media::VideoCodec;

inline constexpr int seiNalUnitType = 6;
inline constexpr int hevcPrefixSeiNalUnitType = 39;
inline constexpr int hevcSuffixSeiNalUnitType = 40;

// Whether the NAL unit is an SEI unit of the codec.
bool isSeiNalUnit(Bytes nalUnit, VideoCodec codec);
inline constexpr int userDataUnregisteredPayloadType = 5;

// The NAL unit's bytes with the emulation-prevention bytes taken out (a 0x03 that follows two zero
// bytes).
std::vector<std::uint8_t> removeEmulationPrevention(Bytes nalUnit);

struct SeiMessage {
    int payloadType = 0;
    Bytes payload; // inside the RBSP the message was read from
};

// The messages of an SEI RBSP (NAL header included, emulation prevention already removed), up to the
// RBSP trailing bits. Types and sizes are sums of 0xFF bytes plus a last byte; a message whose size
// runs past the data is cut at the trailing bits. Not an SEI NAL unit: none.
std::vector<SeiMessage> seiMessages(Bytes rbsp, VideoCodec codec = VideoCodec::h264);

// The protobuf bytes of a user data message: what follows a run of at least one 0x42 and a 0x69.
// Another message: none.
std::optional<Bytes> telemetryMessageBytes(const SeiMessage& message);

// Decodes a SeiMetadata message with libprotobuf; bytes that are no such message give none.
std::optional<TelemetryValues> decodeTelemetryMessage(Bytes messageBytes);

// All of the above for one NAL unit as stored in the file (emulation prevention in place).
std::optional<TelemetryValues> telemetryFromNalUnit(Bytes nalUnit, VideoCodec codec = VideoCodec::h264);

// The car's message as it stands in the NAL unit: the whole user data payload (the 0x42 run, the
// 0x69 and the protobuf bytes), when it decodes as telemetry; with the values it decodes to.
struct TelemetryMessage {
    std::vector<std::uint8_t> payload;
    TelemetryValues values;
};
std::optional<TelemetryMessage> telemetryMessageFromNalUnit(Bytes nalUnit, VideoCodec codec);
// The same for one message of an SEI unit.
std::optional<TelemetryMessage> telemetryMessageOf(const SeiMessage& message);

} // namespace camdeck::telemetry
