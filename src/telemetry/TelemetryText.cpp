// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/TelemetryText.h"

#include <cmath>

namespace camdeck::telemetry {

// Turns telemetry values into text for display and thins a track out for drawing. Speeds stay in
// metres per second until speedIn converts them to the chosen unit. The two thinning functions
// walk VideoTelemetry::forEachFrame and remember the current bucket between frames, so they rely
// on frames arriving in timeline order.
SpeedUnit speedUnitForLocale(const QLocale& locale) {
    return locale.measurementSystem() == QLocale::MetricSystem ? SpeedUnit::kilometresPerHour
                                                               : SpeedUnit::milesPerHour;
}

std::optional<SpeedUnit> speedUnitFromKey(const QString& key) {
    if (key == u"kmh")
        return SpeedUnit::kilometresPerHour;
    if (key == u"mph")
        return SpeedUnit::milesPerHour;
    return std::nullopt;
}

QString speedUnitKey(SpeedUnit unit) {
    return unit == SpeedUnit::milesPerHour ? QStringLiteral("mph") : QStringLiteral("kmh");
}

double speedIn(SpeedUnit unit, double metresPerSecond) {
    // A mile is 1609.344 m, so 25 m/s gives 90 km/h or about 55.9 mph.
    return metresPerSecond * (unit == SpeedUnit::milesPerHour ? 3600.0 / 1609.344 : 3.6);
}

QString speedUnitText(SpeedUnit unit) {
    return unit == SpeedUnit::milesPerHour ? QStringLiteral("mph") : QStringLiteral("km/h");
}

QString speedText(SpeedUnit unit, double metresPerSecond) {
    // The sign is dropped, so a negative speed shows as a positive number; NaN and infinity show
    // as 0.
    const double speed = speedIn(unit, std::isfinite(metresPerSecond) ? std::abs(metresPerSecond) : 0.0);
    // Capped before rounding, which keeps the text to four digits and the value within what
    // llround can return.
    return QString::number(std::llround(std::min(speed, 9999.0)));
}

QString gearLetter(Gear gear) {
    switch (gear) {
    case Gear::park:
        return QStringLiteral("P");
    case Gear::drive:
        return QStringLiteral("D");
    case Gear::reverse:
        return QStringLiteral("R");
    case Gear::neutral:
        return QStringLiteral("N");
    }
    // Reached when the number has no enumerator, which the int-based enum allows.
    return QStringLiteral("–");
}

QString autopilotText(AutopilotState state) {
    switch (state) {
    case AutopilotState::selfDriving:
        return QStringLiteral("Self-Driving");
    case AutopilotState::autosteer:
        return QStringLiteral("Autosteer");
    case AutopilotState::tacc:
        return QStringLiteral("TACC");
    case AutopilotState::none:
        break;
    }
    return {};
}

std::vector<SpeedRun> speedRuns(const VideoTelemetry& telemetry, double bucketSeconds) {
    std::vector<SpeedRun> runs;
    const TelemetrySegment* lastSegment = nullptr;
    double lastSeconds = 0;
    long long bucket = -1;
    telemetry.forEachFrame([&](const TimelineFrame& frame) {
        const double seconds = frame.time.seconds();
        const double speed =
            std::isfinite(frame.values->vehicleSpeedMps) ? frame.values->vehicleSpeedMps : 0.0;
        // A new segment that does not follow on at once (a minute without telemetry between).
        const bool gap = !lastSegment || (frame.segment != lastSegment && seconds - lastSeconds > 0.5);
        // The first frame counts as a gap, so runs.back() below has a run to refer to. Within one
        // segment a hole between frames never starts a new run, however long it is.
        if (gap)
            runs.emplace_back();
        lastSegment = frame.segment;
        lastSeconds = seconds;
        // With buckets of 0.5 s, frames at 1.2 s and 1.4 s both fall into bucket 2. Without a
        // positive length each frame gets a number of its own and nothing is merged.
        const long long thisBucket = bucketSeconds > 0 ? (long long)(seconds / bucketSeconds) : bucket + 1;
        auto& samples = runs.back().samples;
        if (!gap && thisBucket == bucket && !samples.empty()) {
            // Only the speed is raised: the sample keeps the time of the bucket's first frame, so
            // times stay in order.
            if (speed > samples.back().metresPerSecond)
                samples.back() = {samples.back().seconds, speed};
            return;
        }
        bucket = thisBucket;
        samples.push_back({seconds, speed});
    });
    return runs;
}

std::vector<TrackPoint> trackPoints(const VideoTelemetry& telemetry, double bucketSeconds) {
    std::vector<TrackPoint> points;
    long long bucket = -1;
    telemetry.forEachFrame([&](const TimelineFrame& frame) {
        // Leaves before the bucket is marked as used, so a later frame of the same bucket can
        // still supply its position.
        if (!frame.values->hasCoordinates())
            return;
        const double seconds = frame.time.seconds();
        const long long thisBucket = bucketSeconds > 0 ? (long long)(seconds / bucketSeconds) : bucket + 1;
        // Here the first position of a bucket stays, unlike in speedRuns, where a faster frame
        // replaces the speed.
        if (thisBucket == bucket)
            return;
        bucket = thisBucket;
        points.push_back({seconds, frame.values->latitudeDeg, frame.values->longitudeDeg});
    });
    return points;
}

} // namespace camdeck::telemetry
