// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A video's telemetry as a file: CSV (one row per frame that carries telemetry), GPX 1.1 (one track
// segment per camera file, one point per frame with coordinates) and JSON (an array of objects with
// the CSV's keys). Numbers get enough digits to read back the same; degrees at least 8 decimals.
// Each frame's UTC time is its file's stamp read in the given zone; the CSV's first line and the
// GPX's metadata say which zone that was.

#include "telemetry/StampZone.h"
#include "telemetry/VideoTelemetry.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace camdeck::telemetry {

// The CSV's column names (its second line, after the zone line), without the line end.
extern const char* const telemetryCsvHeader;

// "# stamps read in ZONE (…)": the CSV's first line, without the line end.
QByteArray telemetryCsvZoneLine(const StampZone& zone);

QByteArray telemetryCsv(const VideoTelemetry& telemetry, const StampZone& zone);
QByteArray telemetryJson(const VideoTelemetry& telemetry, const StampZone& zone);
QByteArray telemetryGpx(const VideoTelemetry& telemetry, const StampZone& zone);

enum class TelemetryFileFormat { csv, gpx, json };
// "csv", "gpx", "json" (also the file suffixes); another name: none.
std::optional<TelemetryFileFormat> telemetryFileFormatNamed(const QString& name);
QString telemetryFileSuffix(TelemetryFileFormat format);
QByteArray telemetryFile(const VideoTelemetry& telemetry, TelemetryFileFormat format, const StampZone& zone);

// ISO 8601 with milliseconds and "Z"; empty for an invalid time.
QByteArray utcText(const QDateTime& utc);

// Shortest text that reads back as the same float or double.
QByteArray roundTripNumber(float value);
QByteArray roundTripNumber(double value);
// Fixed notation with at least `minimumDecimals`, more when they are needed to read back the same.
QByteArray roundTripDegrees(double value, int minimumDecimals = 8);

} // namespace camdeck::telemetry
