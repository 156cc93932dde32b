// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The car's state in one frame, as the SEI message carries it. Fields the car leaves out read as
// zero (false, park, none), as proto3 defines.

#include <QString>
#include <cstdint>

namespace camdeck::telemetry {

enum class Gear : int { park = 0, drive = 1, reverse = 2, neutral = 3 };
enum class AutopilotState : int { none = 0, selfDriving = 1, autosteer = 2, tacc = 3 };

struct TelemetryValues {
    std::uint32_t version = 0;
    Gear gearState = Gear::park;
    std::uint64_t frameSeqNo = 0;
    float vehicleSpeedMps = 0;
    float acceleratorPedalPosition = 0; // 0..100, as the car writes it
    float steeringWheelAngle = 0;       // degrees, positive to the left
    bool blinkerOnLeft = false;
    bool blinkerOnRight = false;
    bool brakeApplied = false;
    AutopilotState autopilotState = AutopilotState::none;
    double latitudeDeg = 0;
    double longitudeDeg = 0;
    double headingDeg = 0;
    double linearAccelerationMps2X = 0;
    double linearAccelerationMps2Y = 0;
    double linearAccelerationMps2Z = 0;

    // proto3 leaves zeros out, so a frame without a fix reads (0, 0); that point is in the ocean off
    // Africa, where no car drives.
    bool hasCoordinates() const;

    bool operator==(const TelemetryValues&) const = default;
};

// "GEAR_PARK", "GEAR_DRIVE", "GEAR_REVERSE", "GEAR_NEUTRAL"; a value newer firmware may add is
// written as its number.
QString gearName(Gear gear);
// "NONE", "SELF_DRIVING", "AUTOSTEER", "TACC"; others as their number.
QString autopilotStateName(AutopilotState state);

} // namespace camdeck::telemetry
