// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes one camera minute through FrameSource (every frame, FFmpeg's frame threads on) and times the
// same decode by `ffmpeg -i FILE -f null -`, best of three runs each; prints both and their ratio.

#include "BenchFootage.h"
#include "media/FrameSource.h"

#include <QGuiApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <thread>

using namespace camdeck;

namespace {

double timeOurDecode(const media::Composition& composition, int* frames) {
    const double start = bench::wallSeconds();
    media::FrameSource source(composition.tracks().front());
    *frames = 0;
    while (std::optional<media::DecodedFrame> frame = source.next()) {
        *frames += frame->hasPicture() ? 1 : 0;
    }
    return bench::wallSeconds() - start;
}

double timeFfmpegDecode(const std::string& path) {
    const double start = bench::wallSeconds();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-v", "error", "-nostdin", "-i", QString::fromStdString(path), "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return -1;
    }
    return bench::wallSeconds() - start;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv); // make-footage draws its overlay with Qt
    const std::string path = bench::cameraMinuteFile(0, 0);
    const media::Composition composition = bench::cameraComposition(0, 1);
    constexpr int runs = 3;
    double ours = 1e9;
    double theirs = 1e9;
    int frames = 0;
    for (int run = 0; run < runs; ++run) {
        ours = std::min(ours, timeOurDecode(composition, &frames));
        theirs = std::min(theirs, timeFfmpegDecode(path));
    }
    std::printf("decode of one 1280x960 camera minute (%d frames), best of %d, %u cores\n", frames, runs,
                std::thread::hardware_concurrency());
    std::printf("  FrameSource:            %.3f s  (%.0f frames/s)\n", ours, frames / ours);
    std::printf("  ffmpeg -i FILE -f null: %.3f s\n", theirs);
    std::printf("  ratio (ours / ffmpeg):  %.2f  (goal <= 1.1)\n", ours / theirs);
    return 0;
}
