// SPDX-License-Identifier: GPL-3.0-or-later
#include "make-footage/DriveScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace camdeck::footage {
namespace {

using telemetry::AutopilotState;
using telemetry::Gear;
using telemetry::TelemetryValues;

// Speed in m/s at the corners of one lap; linear in between.
struct SpeedPoint {
    double seconds;
    double mps;
};
// Times must strictly increase, because lapSpeed divides by the gap between neighbours. The lap
// starts and ends at 0 m/s, so laps join without a jump in speed.
constexpr std::array<SpeedPoint, 9> speedPoints{
    {{0, 0}, {3, 0}, {20, 25}, {45, 25}, {52, 4}, {62, 4}, {80, 18}, {86, 0}, {drivePeriodSeconds, 0}}};

double lapSpeed(double t) {
    for (std::size_t i = 1; i < speedPoints.size(); ++i) {
        const SpeedPoint a = speedPoints[i - 1], b = speedPoints[i];
        // The first corner at or after t closes the segment. At t = 48.5 that is the one from 45
        // to 52 s: 25 + (4 - 25) * 3.5 / 7 = 14.5 m/s.
        if (t <= b.seconds)
            return a.mps + (b.mps - a.mps) * (t - a.seconds) / (b.seconds - a.seconds);
    }
    return 0;
}

// Steering in degrees (positive to the left): a lane change to the left, then a right turn.
double lapSteering(double t) {
    // Half a sine wave, zero at both ends so the wheel never jumps: the lane change peaks at 12
    // degrees at t = 37, the turn at -220 at t = 57.5.
    auto bump = [t](double start, double end, double degrees) {
        if (t <= start || t >= end)
            return 0.0;
        return degrees * std::sin(std::numbers::pi * (t - start) / (end - start));
    };
    return bump(35, 39, 12) + bump(54, 61, -220);
}

// Degrees turned over a lap so far: the right turn turns the car by 90 degrees.
double lapHeadingChange(double t) {
    if (t <= 54)
        return 0;
    if (t >= 61)
        return 90;
    // Eases from 0 to 90 over the same 7 seconds as the steering bump, turning fastest when the
    // wheel is furthest over; halfway, at t = 57.5, it gives 45.
    return 90 * (1 - std::cos(std::numbers::pi * (t - 54) / 7)) / 2;
}

constexpr double metresPerDegreeLatitude = 111'320.0;
constexpr double integrationStep = 0.05;

struct Position {
    double latitude = driveStartLatitude;
    double longitude = driveStartLongitude;
};

double headingAt(double seconds) {
    // Each finished lap adds the 90 degrees its turn made, so the heading is continuous where laps
    // meet: just before 90 s it nears 45 + 90 = 135, and at 90 s it is 45 + 90 * 1 + 0 = 135.
    const double laps = std::floor(seconds / drivePeriodSeconds);
    const double heading =
        driveStartHeading + 90 * laps + lapHeadingChange(seconds - laps * drivePeriodSeconds);
    return std::fmod(heading, 360.0);
}

double speedAt(double seconds) {
    return lapSpeed(std::fmod(seconds, drivePeriodSeconds));
}

// Dead reckoning from the start, in fixed steps so every caller gets the same numbers.
Position positionAt(double seconds) {
    Position position;
    // Every call integrates again from zero, so the cost grows with the drive time: 60 s takes
    // about 1200 steps.
    for (double t = 0; t < seconds; t += integrationStep) {
        // The last step is cut short to end exactly at `seconds`; 0.12 s is walked as 0.05, 0.05
        // and 0.02.
        const double step = std::min(integrationStep, seconds - t);
        // Sampling mid-step gives the exact distance wherever speed is linear across the step.
        const double middle = t + step / 2;
        const double metres = speedAt(middle) * step;
        const double heading = headingAt(middle) * std::numbers::pi / 180;
        position.latitude += metres * std::cos(heading) / metresPerDegreeLatitude;
        // A degree of longitude shrinks with the cosine of the latitude, hence the extra divisor.
        position.longitude +=
            metres * std::sin(heading) /
            (metresPerDegreeLatitude * std::cos(position.latitude * std::numbers::pi / 180));
    }
    return position;
}

} // namespace

TelemetryValues driveValuesAt(double seconds, std::uint64_t frameSeqNo) {
    seconds = std::max(0.0, seconds);
    // Speed, pedals, steering and signals repeat with lap time t; position and heading below take
    // the full `seconds`, so they carry on from lap to lap.
    const double t = std::fmod(seconds, drivePeriodSeconds);
    TelemetryValues values;
    values.version = 1;
    values.frameSeqNo = frameSeqNo;
    values.gearState = (t < 2 || t >= 88) ? Gear::park : Gear::drive;
    values.vehicleSpeedMps = float(lapSpeed(t));
    // Speed change over the next 0.1 s. While pulling away it is about 0.147, which gives a pedal
    // position of 15 + 29.4 = 44.4.
    const double slope = lapSpeed(std::min(t + 0.1, drivePeriodSeconds)) - lapSpeed(t);
    values.acceleratorPedalPosition =
        slope > 0 ? float(std::min(100.0, 15 + slope * 200)) : (t >= 45 && t < 52 ? 0.0f : 12.0f);
    if (values.gearState == Gear::park)
        values.acceleratorPedalPosition = 0;
    values.brakeApplied = (t >= 45 && t < 52) || (t >= 80 && t < 90) || t < 3;
    values.steeringWheelAngle = float(lapSteering(t));
    // Blinkers flash at 1.5 Hz while signalling.
    const bool flash = std::fmod(t, 0.667) < 0.333;
    // Each signal starts two seconds before its steering bump and ends with it.
    values.blinkerOnLeft = t >= 33 && t < 39 && flash;
    values.blinkerOnRight = t >= 52 && t < 61 && flash;
    values.autopilotState = t >= 22 && t < 28   ? AutopilotState::tacc
                            : t >= 28 && t < 33 ? AutopilotState::autosteer
                                                : AutopilotState::none;
    const Position position = positionAt(seconds);
    values.latitudeDeg = position.latitude;
    values.longitudeDeg = position.longitude;
    values.headingDeg = headingAt(seconds);
    // Times 10 turns the change per 0.1 s into m/s²; braking from 25 to 4 m/s in 7 s gives -3.
    values.linearAccelerationMps2X = slope * 10;
    // Sideways acceleration grows with steering and speed and shares the steering's sign: 12
    // degrees at 25 m/s gives 0.75.
    values.linearAccelerationMps2Y = lapSteering(t) * values.vehicleSpeedMps / 400;
    values.linearAccelerationMps2Z = 9.81;
    return values;
}

} // namespace camdeck::footage
