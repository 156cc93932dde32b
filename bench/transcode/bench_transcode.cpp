// `camdeck-cli transcode` (in place, quality 5.0) of the eight camera files of two minutes at the car's
// size, beside the ffmpeg command line encoding the same files with libx265 at the same bit rate and
// preset, three at a time. Prints both times, their ratio and the number of usable cores.
#include "BenchEvent.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <string>
#include <vector>

using namespace camdeck;

namespace {

//   bench_transcode [--ffmpeg-only | --camdeck-only]   one side per run keeps each run short
// Runs the commands three at a time; the wall seconds for all, or -1 when one failed.
double runThreeAtATime(std::deque<QStringList> commands) {
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> running;
    bool failed = false;
    while (!commands.empty() || !running.empty()) {
        while (running.size() < 3 && !commands.empty()) {
            auto process = std::make_unique<QProcess>();
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start("ffmpeg", commands.front());
            commands.pop_front();
            running.push_back(std::move(process));
        }
        running.front()->waitForFinished(-1);
        failed |= running.front()->exitCode() != 0;
        running.erase(running.begin());
    }
    return failed ? -1 : timer.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir work;
    const QString event = bench::makeBenchEvent(work.path());
    const QStringList files = QDir(event).entryList({"*.mp4"}, QDir::Files);

    const bool ffmpegSide = !(argc > 1 && std::string(argv[1]) == "--camdeck-only");
    const bool camdeckSide = !(argc > 1 && std::string(argv[1]) == "--ffmpeg-only");
    std::deque<QStringList> commands;
    for (const QString& name : files) {
        commands.push_back({"-v", "error", "-y", "-i", event + "/" + name, "-c:v", "libx265", "-preset",
                            "fast", "-b:v", "5000000", "-tag:v", "hvc1", "-x265-params", "log-level=error",
                            work.path() + "/ffmpeg-" + name});
    }
    std::printf("in-place re-encoding of %lld files (2 minutes, 4 cameras at 1280x960), 5 Mbit/s, %d cores\n",
                static_cast<long long>(files.size()), bench::usableCores());
    std::fflush(stdout);
    const double ffmpeg = ffmpegSide ? runThreeAtATime(commands) : 0;
    if (ffmpegSide) {
        std::printf("  ffmpeg CLI, 3 at a time        %7.2f s   (load %s)\n", ffmpeg, qPrintable(bench::loadAverage()));
        std::fflush(stdout);
    }
    const double ours = camdeckSide ? bench::timedRun(CAMDECK_CLI, {"transcode", work.path() + "/TeslaCam", "--video",
                                                                    event, "--quality", "5.0"})
                                    : 0;
    if (camdeckSide) {
        std::printf("  camdeck-cli transcode          %7.2f s   (load %s)\n", ours, qPrintable(bench::loadAverage()));
    }
    if (ours < 0 || ffmpeg < 0) {
        return 1;
    }
    if (ffmpegSide && camdeckSide) {
        std::printf("  ratio                          %7.2f\n", ours / ffmpeg);
    }
    return 0;
}
