// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A video's telemetry as a file: CSV (one row per frame that carries telemetry), GPX 1.1 (one track
// segment per camera file, one point per frame with coordinates) and JSON (an array of objects with
// the CSV's keys). Numbers get enough digits to read back the same; degrees at least 8 decimals.

#include "telemetry/VideoTelemetry.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace camdeck::telemetry {

// The CSV header line, without its line end.
extern const char* const telemetryCsvHeader;

QByteArray telemetryCsv(const VideoTelemetry& telemetry);
QByteArray telemetryJson(const VideoTelemetry& telemetry);
QByteArray telemetryGpx(const VideoTelemetry& telemetry);

// The wall-clock moment of a frame: its minute file's stamp (local time) plus its offset in the file.
QDateTime frameDateTime(const TimelineFrame& frame);

// Shortest text that reads back as the same float or double.
QByteArray roundTripNumber(float value);
QByteArray roundTripNumber(double value);
// Fixed notation with at least `minimumDecimals`, more when they are needed to read back the same.
QByteArray roundTripDegrees(double value, int minimumDecimals = 8);

} // namespace camdeck::telemetry
