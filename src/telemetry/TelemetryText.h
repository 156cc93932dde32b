// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the overlay, the graph, the map and the burn-in show of the telemetry, as plain values: the
// speed in the chosen unit, the gear letter, the Autopilot state in words, and the track decimated
// for drawing. Pure functions.

#include "telemetry/VideoTelemetry.h"

#include <QLocale>
#include <QString>
#include <vector>

namespace camdeck::telemetry {

enum class SpeedUnit { kilometresPerHour, milesPerHour };

// mph where the locale measures in miles (the US and UK systems), km/h elsewhere.
SpeedUnit speedUnitForLocale(const QLocale& locale);
// "kmh" / "mph" as stored in the settings; anything else: none.
std::optional<SpeedUnit> speedUnitFromKey(const QString& key);
QString speedUnitKey(SpeedUnit unit);

double speedIn(SpeedUnit unit, double metresPerSecond);
// "km/h" or "mph".
QString speedUnitText(SpeedUnit unit);
// The speed rounded to a whole number, e.g. "88".
QString speedText(SpeedUnit unit, double metresPerSecond);

// "P", "D", "R", "N".
QString gearLetter(Gear gear);
// "Self-Driving", "Autosteer", "TACC"; empty when off.
QString autopilotText(AutopilotState state);

struct SpeedSample {
    double seconds; // on the timeline
    double metresPerSecond;
};
// At most one sample per `bucketSeconds` (the fastest of the bucket, so hard braking keeps its
// start), in timeline order; a gap in the track starts a new run.
struct SpeedRun {
    std::vector<SpeedSample> samples;
};
std::vector<SpeedRun> speedRuns(const VideoTelemetry& telemetry, double bucketSeconds);

struct TrackPoint {
    double seconds;
    double latitude;
    double longitude;
};
// The GPS positions, one per `bucketSeconds` at most, skipping frames without coordinates.
std::vector<TrackPoint> trackPoints(const VideoTelemetry& telemetry, double bucketSeconds);

} // namespace camdeck::telemetry
