// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the car's telemetry in an H.264 SEI NAL unit (nal_unit_type 6). The car writes one user
// data message (payload type 5) before each picture whose payload is a run of 0x42 bytes, one 0x69
// and then a SeiMetadata protobuf message. It carries no proper 16-byte UUID, which is why FFmpeg's
// decoder side data cannot be used. Every other SEI message (the encoder's own among them) is
// skipped. All functions are pure and never read outside the bytes they are given.

#include "telemetry/TelemetryValues.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace camdeck::telemetry {

using Bytes = std::span<const std::uint8_t>;

inline constexpr int seiNalUnitType = 6;
inline constexpr int userDataUnregisteredPayloadType = 5;

// The NAL unit's bytes with the emulation-prevention bytes taken out (a 0x03 that follows two zero
// bytes).
std::vector<std::uint8_t> removeEmulationPrevention(Bytes nalUnit);

struct SeiMessage {
    int payloadType = 0;
    Bytes payload; // inside the RBSP the message was read from
};

// The messages of an SEI RBSP (NAL header byte included, emulation prevention already removed), up
// to the RBSP trailing bits. Types and sizes are sums of 0xFF bytes plus a last byte; a message whose
// size runs past the data is cut at the trailing bits. Not an SEI NAL unit: none.
std::vector<SeiMessage> seiMessages(Bytes rbsp);

// The protobuf bytes of a user data message: what follows a run of at least one 0x42 and a 0x69.
// Another message: none.
std::optional<Bytes> telemetryMessageBytes(const SeiMessage& message);

// Decodes a SeiMetadata message with libprotobuf; bytes that are no such message give none.
std::optional<TelemetryValues> decodeTelemetryMessage(Bytes messageBytes);

// All of the above for one NAL unit as stored in the file (emulation prevention in place).
std::optional<TelemetryValues> telemetryFromNalUnit(Bytes nalUnit);

} // namespace camdeck::telemetry
