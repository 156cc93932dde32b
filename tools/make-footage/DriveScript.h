// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted drive for generated telemetry, the same every time: the car pulls away, speeds up,
// cruises on TACC and then Autosteer, signals left and changes lanes, brakes hard, signals right and
// turns, and pulls away again; the GPS position follows the speed and heading along a road. The
// script repeats every drivePeriodSeconds, each lap going on from where the last one ended.

#include "telemetry/TelemetryValues.h"

#include <cstdint>

namespace camdeck::footage {

inline constexpr double drivePeriodSeconds = 90.0;
// Where the drive starts (in San Francisco) and the heading it starts with.
inline constexpr double driveStartLatitude = 37.7649;
inline constexpr double driveStartLongitude = -122.4294;
inline constexpr double driveStartHeading = 45.0;

// The car's state `seconds` after the start of the drive (0 and later).
telemetry::TelemetryValues driveValuesAt(double seconds, std::uint64_t frameSeqNo);

} // namespace camdeck::footage
