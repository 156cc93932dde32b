// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fixtures.h"

#include <QFile>
#include <QProcess>

namespace camdeck::media::testing {

bool makeCameraFile(const QString& path, int width, int height, double seconds, int luma,
                    CameraFileOptions options) {
    // Two hex digits, zero-padded and used for red, green and blue alike: luma 128 gives 808080, a
    // grey without tint.
    const QString grey = QString("%1").arg(luma, 2, 16, QChar('0')).repeated(3);
    const QString source =
        QString("color=c=0x%1:size=%2x%3:rate=36:duration=%4").arg(grey).arg(width).arg(height).arg(seconds);
    // Full output range keeps the requested grey from being squeezed into 16 to 235.
    const QString filter =
        options.noisy ? "noise=alls=30:allf=t,scale=out_range=full" : "scale=out_range=full";
    QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i", source, "-vf", filter, "-pix_fmt", "yuvj420p"};
    args << "-c:v"
         << "libx264"
         << "-preset"
         << "ultrafast"
         << "-g"
         << "12"
         << "-video_track_timescale"
         << "10000";
    if (options.indexFirst) {
        args << "-movflags"
             << "+faststart";
    }
    // ffmpeg applies options to the output named after them, so the path has to come last.
    args << path;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", args);
    // Also false when ffmpeg cannot start or needs more than 60 seconds.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

bool cutOff(const QString& path, double keptFraction) {
    QFile file(path);
    // Shortens the file in place, rounding down to whole bytes.
    return file.resize(static_cast<qint64>(static_cast<double>(file.size()) * keptFraction));
}

} // namespace camdeck::media::testing
