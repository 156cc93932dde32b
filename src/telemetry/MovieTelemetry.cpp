// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/MovieTelemetry.h"

#include "media/Asset.h"
#include "telemetry/TelemetryCache.h"

#include <QFileInfo>
#include <QSaveFile>

namespace camdeck::telemetry {

// Wraps a movie's cached telemetry in a one-segment track and writes such a track to a sidecar
// file. writeTelemetrySidecar() loads through the shared cache, formats the whole file in memory
// and only then opens its output, so a movie without telemetry creates no file.
VideoTelemetry movieTelemetry(const QString& path, TelemetryCache& cache) {
    FileTelemetryPtr file = cache.telemetryOf(path);
    // This check also guarantees a frame for the back() calls below, since the flag is set only
    // along with an added frame.
    if (!file->hasTelemetry)
        return {};
    media::MediaTime duration = media::Asset::open(path.toStdString()).duration();
    // The segment has to end after its last frame; otherwise that frame would fall outside it.
    if (!duration.isValid() || duration <= file->frames.back().time)
        duration = file->frames.back().time + media::MediaTime{1, 1};
    TelemetrySegment segment{wallClockStampOf(path), media::MediaTime::zero(), duration, Camera::front, path,
                             std::move(file)};
    return VideoTelemetry({std::move(segment)});
}

QString sidecarPath(const QString& moviePath, TelemetryFileFormat format) {
    const QFileInfo movie(moviePath);
    // Only the last suffix is replaced: "trip.part1.mp4" gives "trip.part1.gpx".
    return movie.path() + u'/' + movie.completeBaseName() + u'.' + telemetryFileSuffix(format);
}

SidecarOutcome writeTelemetrySidecar(const QString& moviePath, TelemetryFileFormat format, QString& error) {
    const VideoTelemetry track = movieTelemetry(moviePath, TelemetryCache::shared());
    if (!track.hasTelemetry()) {
        error = QStringLiteral("no telemetry in %1").arg(moviePath);
        return SidecarOutcome::noTelemetry;
    }
    const QByteArray bytes = telemetryFile(track, format, stampZoneOf(track));
    QSaveFile file(sidecarPath(moviePath, format));
    // QSaveFile replaces the target only in commit(), so a failed or short write leaves an
    // existing sidecar as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return SidecarOutcome::failed;
    }
    return SidecarOutcome::written;
}

} // namespace camdeck::telemetry
