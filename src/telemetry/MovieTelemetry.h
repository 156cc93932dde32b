// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The telemetry of any one movie (a camera file, a re-encoded one, an export) as a track of one
// segment from its time zero, and the sidecar file an export may write beside its movie.

#include "telemetry/TelemetryFormats.h"
#include "telemetry/VideoTelemetry.h"

#include <QString>

namespace camdeck::telemetry {

class TelemetryCache;

// A camera file's name dates its frames (its stamp); another movie's frames have no date. A movie
// without telemetry gives a track without any.
VideoTelemetry movieTelemetry(const QString& path, TelemetryCache& cache);

// "/exports/drive.mp4" -> "/exports/drive.gpx".
QString sidecarPath(const QString& moviePath, TelemetryFileFormat format);

// Writes the movie's telemetry beside it (under a temporary name, renamed when complete); the reason
// in `error` when it is not written.
enum class SidecarOutcome { written, noTelemetry, failed };
SidecarOutcome writeTelemetrySidecar(const QString& moviePath, TelemetryFileFormat format, QString& error);

} // namespace camdeck::telemetry
