// SPDX-License-Identifier: GPL-3.0-or-later
// A span across videos: three hours of Recent Clips (two drives with a five-minute gap) and two Saved
// events holding copies of ten of their minutes, one of which has lost a camera in Recent Clips.
// camdeck-cli exports the span in one movie, every frame as recorded, and then one of its videos
// alone; the bench prints wall and processor seconds and peak memory of both with the load, and checks
// the span's movie: each minute once, in time order (the frame codes of the front tile, minute by
// minute, against the recipe's) and its length against the sum of the recorded minutes' (ffprobe).
//
//   bench_export_span [--minute-seconds S] [--size WxH] [--keep]
//
//   --minute-seconds S  length of every camera file (default 2: quick to make; the minutes still
//                       number 180, each its own files)
//   --size WxH          camera picture size (default 64x48)
//   --keep              leave the footage and the movies in the work folder

#include "BenchEvent.h"
#include "make-footage/FootageMaker.h"
#include "make-footage/FrameCode.h"
#include "media/Asset.h"
#include "media/AssetReader.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

using namespace camdeck;

namespace {

const QDateTime driveStart(QDate(2024, 6, 1), QTime(7, 0));
constexpr int firstDriveMinutes = 90, secondDriveMinutes = 90, gapMinutes = 5;
const QDateTime secondDriveStart = driveStart.addSecs(60LL * (firstDriveMinutes + gapMinutes));
// Event copies: minutes 40-49 of the first drive, minutes 45-54 of the second.
constexpr int firstEventAt = 40, secondEventAt = 45, eventMinutes = 10;
// The first drive's minute 42 lost its back camera: the event's copy is the one with every camera.
constexpr int lostBackMinute = 42;

footage::RecordingRecipe recording(const QDateTime& start, int minutes, double seconds) {
    footage::RecordingRecipe recipe;
    recipe.start = start;
    recipe.minutes = minutes;
    recipe.minuteSeconds = recipe.lastMinuteSeconds = seconds;
    return recipe;
}

footage::TreeRecipe recipe(const QString& root, int width, int height, double seconds) {
    footage::TreeRecipe tree;
    tree.root = root;
    tree.width = width;
    tree.height = height;
    tree.recent.push_back(recording(driveStart, firstDriveMinutes, seconds));
    tree.recent.back().faults.push_back({lostBackMinute, footage::kBackCamera, footage::FileFault::missing});
    tree.recent.push_back(recording(secondDriveStart, secondDriveMinutes, seconds));
    footage::EventRecipe first, second;
    first.recording = recording(driveStart.addSecs(60LL * firstEventAt), eventMinutes, seconds);
    second.recording = recording(secondDriveStart.addSecs(60LL * secondEventAt), eventMinutes, seconds);
    tree.events = {first, second};
    return tree;
}

// The front codes the span must show: each recording counts its frames from 0, a minute's worth a file.
std::vector<std::int64_t> expectedCodes(int framesPerMinute) {
    std::vector<std::int64_t> codes;
    auto minuteOf = [&](int index) {
        for (int i = 0; i < framesPerMinute; ++i)
            codes.push_back(std::int64_t(index) * framesPerMinute + i);
    };
    for (int minute = 0; minute < firstDriveMinutes; ++minute)
        minuteOf(minute == lostBackMinute ? minute - firstEventAt : minute);
    for (int minute = 0; minute < secondDriveMinutes; ++minute)
        minuteOf(minute);
    return codes;
}

double probedDuration(const QString& path) {
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    ffprobe.waitForFinished(-1);
    return QString::fromLatin1(ffprobe.readAllStandardOutput()).trimmed().toDouble();
}

// The frame codes of the movie's top-left tile (the front camera), `tile` pixels wide and high.
std::vector<std::int64_t> frontCodes(const QString& movie, int tileWidth, int tileHeight) {
    const media::Asset asset = media::Asset::open(movie.toStdString());
    std::vector<std::int64_t> codes;
    if (asset.videoTracks().empty())
        return codes;
    media::AssetReader reader(asset, asset.videoTracks().front().trackID);
    if (!reader.startReading())
        return codes;
    while (auto frame = reader.copyNextFrame()) {
        const AVFrame& picture = *frame->picture;
        codes.push_back(
            footage::decodeFrameIndex(picture.data[0], tileWidth, tileHeight, picture.linesize[0]));
    }
    return codes;
}

void printFigures(const char* what, const bench::RunFigures& figures) {
    std::printf("%-34s %7.2f s wall, %7.1f CPU-s, peak %.3f GiB   (load %s)\n", what, figures.wallSeconds,
                figures.cpuSeconds, figures.peakGiB, qPrintable(bench::loadAverage()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    double seconds = 2;
    int width = 64, height = 48;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--minute-seconds" && i + 1 < argc)
            seconds = std::max(0.1, std::atof(argv[++i]));
        else if (arg == "--size" && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (arg == "--keep")
            keep = true;
        else {
            std::fprintf(stderr, "usage: bench_export_span [--minute-seconds S] [--size WxH] [--keep]\n");
            return 2;
        }
    }
    QTemporaryDir work;
    work.setAutoRemove(!keep);
    const double made = bench::wallSeconds();
    const footage::TreeResult tree = footage::buildTeslaCamTree(recipe(work.path(), width, height, seconds));
    if (!tree.ok) {
        std::fprintf(stderr, "make-footage: %s\n", qPrintable(tree.error));
        return 1;
    }
    std::printf(
        "footage: %d Recent Clips minutes (%d-minute gap), 2 Saved events of %d, %lld files of %.1f s, "
        "%dx%d, made in %.1f s, in %s\n",
        firstDriveMinutes + secondDriveMinutes, gapMinutes, eventMinutes, qlonglong(tree.files.size()),
        seconds, width, height, bench::wallSeconds() - made, qPrintable(work.path()));

    const QString span = work.filePath("span.mp4");
    const QString from = driveStart.toString("yyyy-MM-dd HH:mm");
    const QString to = secondDriveStart.addSecs(60LL * secondDriveMinutes).toString("yyyy-MM-dd HH:mm");
    const bench::RunFigures spanRun =
        bench::measuredRun(CAMDECK_CLI, {"export", tree.teslaCam, "--from", from, "--to", to, "--out", span,
                                         "--preset", "1280x960"});
    printFigures("span, 180 minutes, every frame", spanRun);
    const QString single = work.filePath("single.mp4");
    const bench::RunFigures singleRun = bench::measuredRun(
        CAMDECK_CLI, {"export", tree.teslaCam, "--video",
                      tree.teslaCam + "/RecentClips/" + driveStart.toString("yyyy-MM-dd_HH-mm"), "--out",
                      single, "--preset", "1280x960"});
    printFigures("its first video alone (90 minutes)", singleRun);
    if (!spanRun.ok || !singleRun.ok)
        return 1;

    // The recorded length: each minute's files, as ffprobe reads them (every camera is as long).
    double recorded = 0;
    for (int minute = 0; minute < firstDriveMinutes + secondDriveMinutes; ++minute) {
        const QDateTime start = minute < firstDriveMinutes
                                    ? driveStart.addSecs(60LL * minute)
                                    : secondDriveStart.addSecs(60LL * (minute - firstDriveMinutes));
        recorded += probedDuration(footage::cameraFilePath(
            tree.teslaCam + "/RecentClips", start, footage::StampStyle::minutes, footage::kFrontCamera));
    }
    const double movie = probedDuration(span);
    std::printf("span movie %.4f s, recorded minutes %.4f s, difference %.4f s; single video %.4f s\n", movie,
                recorded, movie - recorded, probedDuration(single));

    footage::CameraFileRecipe file;
    file.durationSeconds = seconds;
    const std::vector<std::int64_t> expected = expectedCodes(footage::frameCountOf(file));
    const std::vector<std::int64_t> codes = frontCodes(span, 640, 480);
    std::size_t same = 0;
    while (same < codes.size() && same < expected.size() && codes[same] == expected[same])
        ++same;
    if (same == expected.size() && codes.size() == expected.size())
        std::printf("each minute once, in order: yes (%zu frames, every one as the recipe says)\n",
                    codes.size());
    else
        std::printf(
            "each minute once, in order: NO (%zu frames of %zu expected; first difference at frame %zu)\n",
            codes.size(), expected.size(), same);
    return 0;
}
