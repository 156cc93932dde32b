// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The moment of the footage an exported picture shows, carried in the picture beside the car's
// telemetry: an export has no file-name stamp, and a span or timelapse jumps through the footage.
// It is the car's wall clock (the camera file's stamp plus the offset into the file; the car writes
// no zone) in a user data SEI message of its own: the 16-byte UUID below, then the clock as the 23
// ASCII characters "yyyy-MM-ddTHH:mm:ss.zzz". Readers that do not know the UUID skip the message.
// What a movie claims there is read in that exact form only; anything else is no clock.

#include "telemetry/SeiPayload.h"

#include <QDateTime>
#include <array>
#include <cstdint>
#include <vector>

namespace camdeck::telemetry {

inline constexpr std::array<std::uint8_t, 16> footageClockUuid = {
    0xe0, 0xab, 0x75, 0x22, 0xda, 0xab, 0x4d, 0x68, 0x9c, 0x05, 0x06, 0x55, 0x8c, 0xfb, 0x12, 0x3c};

// The message's payload for a wall clock (date and time as written, the zone ignored); empty for an
// invalid one.
std::vector<std::uint8_t> footageClockPayload(const QDateTime& wallClock);

// The wall clock of a payload in that form (kept in a UTC QDateTime, like wallClockStampOf);
// invalid for any other payload.
QDateTime footageClockFromPayload(Bytes payload);

} // namespace camdeck::telemetry
