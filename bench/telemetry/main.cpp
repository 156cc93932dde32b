// SPDX-License-Identifier: GPL-3.0-or-later
// bench-telemetry: reading one camera-minute's telemetry (goal: under 50 ms).
//
//   bench-telemetry [DIR]   footage is made once into DIR (default: a temporary folder)
//
// Two files of one minute at 1280 x 960, 36 frames per second, each frame with the car's SEI:
// - "busy": a noisy picture encoded by the ffmpeg CLI at the car's bit rate (about 4 Mbit/s, ~30 MB),
//   the SEI units put into its packets by a stream copy here;
// - "flat": make-footage's own picture (small packets), written with --telemetry.
// Each is read 15 times from the page cache; the median and the slowest run are printed.
// Then the export's burn-in (band and instrument panel, goal: under 1 ms a picture) over 1080
// pictures of a 1280 x 960 four-camera export of the flat file, one thread, values changing every
// picture; median and slowest of five runs, per picture.

#include "TelemetryCopy.h"
#include "make-footage/DriveScript.h"
#include "make-footage/FootageMaker.h"
#include "media/Asset.h"
#include "media/Composition.h"
#include "media/FFmpegHandles.h"
#include "media/FrameScaler.h"
#include "telemetry/BurnInOverlay.h"
#include "telemetry/FileTelemetry.h"
#include "telemetry/SeiWriter.h"
#include "telemetry/TelemetryCache.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

using namespace camdeck;

namespace {

bool makeBusy(const QString& dir, QString& path) {
    const QString noisy = dir + "/noisy.mp4";
    path = dir + "/busy-front.mp4";
    if (QFileInfo::exists(path))
        return true;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v",
                            "error",
                            "-y",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc2=size=1280x960:rate=36,noise=alls=40:allf=t",
                            "-t",
                            "60",
                            "-c:v",
                            "libx264",
                            "-preset",
                            "ultrafast",
                            "-b:v",
                            "4M",
                            "-maxrate",
                            "4M",
                            "-bufsize",
                            "8M",
                            "-pix_fmt",
                            "yuvj420p",
                            "-g",
                            "36",
                            "-video_track_timescale",
                            "10000",
                            noisy});
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
        return false;
    return bench::copyWithTelemetry(noisy, path);
}

bool makeFlat(const QString& dir, QString& path) {
    path = dir + "/flat-front.mp4";
    if (QFileInfo::exists(path))
        return true;
    footage::CameraFileRecipe recipe;
    recipe.startTime = QDateTime(QDate(2024, 5, 11), QTime(12, 0));
    footage::addDriveTelemetry(recipe, 0);
    return footage::writeCameraFile(path, recipe).ok;
}

void measure(const char* name, const QString& path) {
    std::vector<double> ms;
    std::size_t frames = 0, withTelemetry = 0;
    for (int run = 0; run < 15; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const telemetry::FileTelemetry file = telemetry::readFileTelemetry(path.toStdString());
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        frames = file.frames.size();
        withTelemetry = std::size_t(std::count_if(file.frames.begin(), file.frames.end(),
                                                  [](const auto& f) { return f.values.has_value(); }));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-5s %6.1f MB  %zu frames (%zu with telemetry): median %.1f ms, slowest %.1f ms\n", name,
                QFileInfo(path).size() / 1e6, frames, withTelemetry, ms[ms.size() / 2], ms.back());
}

void measureBurnIn(const QString& path) {
    const media::Asset asset = media::Asset::open(path.toStdString());
    if (asset.tracks().empty())
        return;
    media::Composition composition;
    // The front camera's file in the first track, three stand-ins for the other tiles.
    for (int track = 0; track < 4; ++track)
        composition.addMutableTrack()->insertTimeRange(asset.tracks().front().timeRange, asset,
                                                       asset.tracks().front().trackID,
                                                       media::MediaTime::zero());
    telemetry::TelemetryCache cache;
    const telemetry::BurnInOverlay overlay(composition, telemetry::SpeedUnit::kilometresPerHour, cache);
    const media::FramePtr canvas = media::makePictureFrame(1280, 960, AV_PIX_FMT_YUV420P, true);
    // The front camera's tile of the 2 x 2 grid.
    const QRect tile(0, 0, 640, 480);
    overlay.draw(media::MediaTime::zero(), tile, *canvas); // reads the file's telemetry once
    constexpr int pictures = 1080;
    // Wall time, and the thread's own processor time: on a busy machine the second still says what
    // the drawing costs.
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    std::vector<double> perPicture, cpuPerPicture;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadSeconds();
        for (int n = 0; n < pictures; ++n)
            overlay.draw(media::MediaTime{n, 30}, tile, *canvas);
        cpuPerPicture.push_back((threadSeconds() - cpuStart) * 1000.0 / pictures);
        perPicture.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
            pictures);
    }
    std::sort(perPicture.begin(), perPicture.end());
    std::sort(cpuPerPicture.begin(), cpuPerPicture.end());
    const telemetry::InstrumentPanelLayout layout = overlay.panelLayout(tile);
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("burn-in 1280x960, panel %.0fx%.0f: median %.3f ms, slowest %.3f ms a picture (wall); "
                "processor time median %.3f ms (load %.1f %.1f %.1f)\n",
                layout.panel.width(), layout.panel.height(), perPicture[perPicture.size() / 2],
                perPicture.back(), cpuPerPicture[cpuPerPicture.size() / 2], load[0], load[1], load[2]);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    QTemporaryDir temporary;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QString busy, flat;
    if (!makeBusy(dir, busy) || !makeFlat(dir, flat)) {
        std::fputs("bench-telemetry: could not make the footage\n", stderr);
        return 1;
    }
    measure("busy", busy);
    measure("flat", flat);
    measureBurnIn(flat);
    return 0;
}
