// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time zone in which the car's file-name stamps are read. A stamp is the car's wall clock
// where it was, with no zone written anywhere: the zone at the recorded GPS position says which it
// was; without a position, the zone the user names; without that, the computer's.

#include "telemetry/VideoTelemetry.h"

#include <QDateTime>
#include <QTimeZone>
#include <optional>

namespace camdeck::telemetry {

struct StampZone {
    enum class Source { gpsPosition, givenZone, computerZone };
    QTimeZone zone;
    Source source = Source::computerZone;

    // "America/Los_Angeles (the zone at the GPS position)", for the files' metadata.
    QString description() const;
};

// The zone at the track's first GPS fix, when the table names one the system knows; else `given`
// (when valid); else the computer's zone.
StampZone stampZoneOf(const VideoTelemetry& telemetry, const std::optional<QTimeZone>& given = std::nullopt);

// The wall-clock stamp at the start of a camera file's name ("2024-05-11_12-03-27-front.mp4", or
// the minutes form), as a date and time of no zone (kept in a UTC QDateTime); invalid for another
// name.
QDateTime wallClockStampOf(const QString& cameraFilePath);

// The UTC moment a frame was recorded: the footage clock an exported picture carries, else its
// file's stamp plus the frame's offset into the file, read in `zone`. Invalid without either.
QDateTime frameUtc(const TimelineFrame& frame, const QTimeZone& zone);

} // namespace camdeck::telemetry
