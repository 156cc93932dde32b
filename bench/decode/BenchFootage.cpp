// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchFootage.h"

#include "make-footage/FootageMaker.h"
#include "media/Asset.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace camdeck::bench {

namespace {

// The position is the camera number callers pass, and the name goes into both the cached file's
// name and its recipe, so a new order would mismatch files already in the cache.
const char* const cameraNames[] = {"front", "left_repeater", "right_repeater", "back"};

} // namespace

QString footageFolder() {
    const QByteArray configured = qgetenv("CAMDECK_BENCH_FOOTAGE");
    const QString folder = configured.isEmpty() ? QDir::temp().filePath("camdeck-bench-footage")
                                                : QString::fromLocal8Bit(configured);
    QDir().mkpath(folder);
    return folder;
}

std::string cameraMinuteFile(int camera, int minute, int width, int height) {
    // The car's size stays out of the name: minute 0 of camera 0 is busy-minute0-front.mp4, but
    // busy-320x240-minute0-front.mp4 at 320 x 240.
    const bool carSize = width == 1280 && height == 960;
    const QString size = carSize ? QString() : QString("%1x%2-").arg(width).arg(height);
    const QString name = QString("busy-%1minute%2-%3.mp4").arg(size).arg(minute).arg(cameraNames[camera % 4]);
    const QString path = QDir(footageFolder()).filePath(name);
    // Existence alone is not enough: a file that does not open as readable is made again. Other
    // recipe values are not in the name, so changing them leaves older cached files in use.
    if (!QFileInfo(path).exists() || !media::Asset::open(path.toStdString()).isReadable()) {
        std::fprintf(stderr, "making %s ...\n", qPrintable(path));
        footage::CameraFileRecipe recipe; // the car's rate
        recipe.width = width;
        recipe.height = height;
        recipe.durationSeconds = 60.0;
        recipe.cameraName = cameraNames[camera % 4];
        recipe.busy = true;
        // A minute at 36 fps has about 2160 frames, so steps of 2200 keep the minutes' frame
        // numbers apart: minute 1 starts at 2200.
        recipe.firstFrameIndex = static_cast<std::int64_t>(minute) * 2200;
        const footage::CameraFileResult result = footage::writeCameraFile(path, recipe);
        if (!result.ok) {
            std::fprintf(stderr, "could not make %s: %s\n", qPrintable(path), qPrintable(result.error));
            // Ends the whole benchmark, so callers get a path without an error to check.
            std::exit(1);
        }
    }
    return path.toStdString();
}

media::Composition cameraComposition(int camera, int minutes) {
    media::Composition composition;
    media::CompositionTrack& track = *composition.addMutableTrack();
    for (int minute = 0; minute < minutes; ++minute) {
        const media::Asset asset = media::Asset::open(cameraMinuteFile(camera, minute));
        const media::AssetTrack& source = asset.videoTracks().front();
        // Inserting at the track's current end puts the minutes back to back, whatever each file's
        // exact length.
        track.insertTimeRange({media::MediaTime::zero(), asset.duration()}, asset, source.trackID,
                              track.timeRange().end());
    }
    return composition;
}

// The clock's origin is arbitrary; only the difference of two calls means anything.
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// User plus system time of all this process's threads, without child processes, so it can grow
// faster than wall time.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace camdeck::bench
