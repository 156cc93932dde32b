// SPDX-License-Identifier: GPL-3.0-or-later
// The players of a newer car's video (busy footage: 2896 x 1876 front, 1448 x 938 elsewhere, 36 fps,
// one-minute files) on one shared clock, each converting for its tile of a 1600 x 1000 window:
//   - rate 1 across minute boundaries: the share of the frames each camera showed, and how many frames
//     apart the cameras' pictures were at each clock tick (the boundary included);
//   - rates 2 and 4 across a boundary: frames shown per camera against what a 60 Hz screen can show;
//   - rate 10: the clock's speed and the pictures shown per camera per second;
//   - memory and threads of the process.
//   bench_players [CAMERAS=4] [MINUTES=3]
// Run it on all cores and pinned to two (taskset -c 0,1). Figures only.

#include "BenchFootage.h"
#include "NewerCarFootage.h"
#include "media/DecoderThreads.h"
#include "media/Player.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace camdeck;

namespace {

constexpr double refreshHz = 60;
constexpr double framesPerSecond = 36;

struct Phase {
    double wall = 0;
    double media = 0;
    double cpu = 0;
    std::vector<std::set<std::int64_t>> distinct; // frame start ticks shown, per camera
    std::int64_t largestSpread = 0;               // in frames
    std::int64_t samples = 0;
    std::int64_t widerThanOne = 0;
};

long statusKilobytes(const char* key) {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(std::strlen(key))).trimmed().split(' ').front().toLong();
    return 0;
}

int threads() {
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The event loop sleeps between events, as the window's does: polling it would take a core from the
// decoders, which on two cores is half the machine.
void spin(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

Phase run(std::vector<std::unique_ptr<media::Player>>& players, media::PlaybackClock& clock, double from,
          float rate, double seconds) {
    clock.setRate(0);
    clock.seek(media::MediaTime::fromSeconds(from, 10000));
    spin(0.5); // every camera shows the starting moment
    Phase phase;
    phase.distinct.resize(players.size());
    const auto sampler = QObject::connect(&clock, &media::PlaybackClock::tick, [&] {
        double earliest = 1e18, latest = -1e18;
        for (std::size_t i = 0; i < players.size(); ++i) {
            const media::ShownFrame& frame = players[i]->currentFrame();
            if (!frame.isValid() || frame.image.isNull())
                return;
            phase.distinct[i].insert(frame.time.convertScale(10000).value);
            earliest = std::min(earliest, frame.time.seconds());
            latest = std::max(latest, frame.time.seconds());
        }
        const auto spread = static_cast<std::int64_t>(std::lround((latest - earliest) * framesPerSecond));
        phase.largestSpread = std::max(phase.largestSpread, spread);
        phase.widerThanOne += spread > 1 ? 1 : 0;
        ++phase.samples;
    });
    const double cpuStart = bench::cpuSeconds();
    const double start = bench::wallSeconds();
    clock.setRate(rate);
    spin(seconds);
    phase.media = clock.time().seconds() - from;
    phase.wall = bench::wallSeconds() - start;
    phase.cpu = bench::cpuSeconds() - cpuStart;
    clock.setRate(0);
    QObject::disconnect(sampler);
    return phase;
}

void printShown(const Phase& phase, double allowedPerSecond) {
    std::printf("    shown per camera: ");
    for (const auto& frames : phase.distinct)
        std::printf(" %.1f/s (%.0f%%)", frames.size() / phase.wall,
                    100 * frames.size() / phase.wall / allowedPerSecond);
    std::printf(
        "\n    clock %.3f x; cameras more than one frame apart in %lld of %lld ticks, at most %lld frames;"
        " CPU %.0f%% of one core\n",
        phase.media / phase.wall, static_cast<long long>(phase.widerThanOne),
        static_cast<long long>(phase.samples), static_cast<long long>(phase.largestSpread),
        100 * phase.cpu / phase.wall);
    std::printf("    memory %.0f MB (peak %.0f MB), %d threads\n", statusKilobytes("VmRSS:") / 1024.0,
                statusKilobytes("VmHWM:") / 1024.0, threads());
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int cameras = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 6) : 4;
    const int minutes = argc > 2 ? std::max(2, std::atoi(argv[2])) : 3;
    const QSize tile = cameras > 4 ? QSize(533, 345) : QSize(800, 500);

    bench::makeNewerCarFootage(cameras, minutes);
    std::vector<media::Composition> compositions;
    std::vector<std::int64_t> weights;
    for (int camera = 0; camera < cameras; ++camera) {
        compositions.push_back(bench::newerCarComposition(camera, minutes));
        const media::VideoSize size = compositions.back().tracks().front().naturalSize();
        weights.push_back(std::int64_t{size.width} * size.height);
    }
    const int threadsBefore = threads();
    const long memoryBefore = statusKilobytes("VmRSS:");
    const unsigned cores = media::usableCores();
    const std::vector<int> shares = media::divideDecoderThreads(media::decoderThreadTotal(cores), weights);
    auto clock = std::make_shared<media::PlaybackClock>();
    std::vector<std::unique_ptr<media::Player>> players;
    for (int camera = 0; camera < cameras; ++camera) {
        players.push_back(std::make_unique<media::Player>(clock));
        players.back()->setOutputSize(tile);
        players.back()->setDecoderThreads(shares[static_cast<std::size_t>(camera)]);
        players.back()->replaceCurrentItem(
            std::make_shared<media::PlayerItem>(compositions[static_cast<std::size_t>(camera)]));
    }
    std::printf(
        "%d newer-car cameras (busy), %d minutes, %d x %d views, %u hardware threads; decoder threads:",
        cameras, minutes, tile.width(), tile.height(), cores);
    for (int share : shares)
        std::printf(" %d", share);
    std::printf("\nbefore the players: %.0f MB, %d threads\n", memoryBefore / 1024.0, threadsBefore);

    for (int boundary = 1; boundary < minutes; ++boundary) {
        std::printf("rate 1, %d:55 to %d:07 (minute boundary):\n", boundary - 1, boundary);
        printShown(run(players, *clock, 60.0 * boundary - 5, 1, 12), framesPerSecond);
    }
    for (const float rate : {2.0f, 4.0f}) {
        const double allowed = std::min(refreshHz, rate * framesPerSecond);
        std::printf("rate %.0f across 1:00 (of %.0f frames/s a 60 Hz screen can show):\n", rate, allowed);
        printShown(run(players, *clock, 60.0 - 5 * rate, rate, 10), allowed);
    }
    std::printf("rate 10 from 0:05 for 8 s:\n");
    printShown(run(players, *clock, 5, 10, 8), refreshHz);
    return 0;
}
