// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes telemetry the way the car does: a SeiMetadata message behind a run of 0x42 bytes and a
// 0x69, as a user data SEI message in its own NAL unit, with emulation prevention. make-footage
// and the tests use it to make footage with known values.

#include "media/ExportPreset.h"
#include "telemetry/TelemetryValues.h"

#include <cstdint>
#include <span>
#include <vector>

namespace camdeck::telemetry {

// The protobuf encoding of the values (proto3: zeros are left out).
std::vector<std::uint8_t> encodeTelemetryMessage(const TelemetryValues& values);

// The SEI payload: `magicRunLength` bytes of 0x42, a 0x69, then the message.
std::vector<std::uint8_t> telemetryPayload(std::span<const std::uint8_t> message, int magicRunLength = 3);

// A whole SEI NAL unit (H.264 header byte 0x06, or an HEVC prefix SEI unit) holding one message of
// `payloadType`, the RBSP stop bit and the emulation-prevention bytes the payload needs. No start
// code or length prefix.
std::vector<std::uint8_t> seiNalUnit(std::span<const std::uint8_t> payload, int payloadType = 5,
                                     media::VideoCodec codec = media::VideoCodec::h264);

} // namespace camdeck::telemetry
