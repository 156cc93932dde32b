// Four players (the four cameras of a 2-minute video) on one shared clock, each converting to a
// 640 x 480 view as in the 2 x 2 arrangement. 10 s at rate 1: frames shown per camera per second, the
// largest time difference between the frames the cameras show (sampled at every clock tick), CPU
// seconds. Then 10 s at rate 10: the clock's real speed and the frames shown per second.

#include "BenchFootage.h"
#include "media/Player.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <thread>

using namespace camdeck;

namespace {

struct Phase {
    double wall = 0;
    double cpu = 0;
    double media = 0;
    std::array<std::int64_t, 4> shown{};
    double largestSpread = 0;
    std::array<double, 4> largestLag{}; // clock time past the end of the frame shown
    std::int64_t samples = 0;
    std::int64_t jumps = 0;
    std::int64_t dropped = 0;
};

Phase run(std::array<std::unique_ptr<media::Player>, 4>& players, media::PlaybackClock& clock, float rate,
          double seconds) {
    Phase phase;
    std::array<std::int64_t, 4> shownBefore{};
    std::int64_t jumpsBefore = 0;
    std::int64_t droppedBefore = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        shownBefore[i] = players[i]->framesShown();
        jumpsBefore += players[i]->decodeStatistics().keyframeJumps;
        droppedBefore += players[i]->decodeStatistics().framesDroppedLate;
    }
    const QMetaObject::Connection sampler = QObject::connect(&clock, &media::PlaybackClock::tick, [&] {
        double earliest = 1e18;
        double latest = -1e18;
        const double now = clock.time().seconds();
        for (std::size_t i = 0; i < 4; ++i) {
            const media::ShownFrame& frame = players[i]->currentFrame();
            if (!frame.isValid()) {
                return;
            }
            phase.largestLag[i] = std::max(phase.largestLag[i], now - frame.end().seconds());
            earliest = std::min(earliest, frame.time.seconds());
            latest = std::max(latest, frame.time.seconds());
        }
        phase.largestSpread = std::max(phase.largestSpread, latest - earliest);
        ++phase.samples;
    });
    const double mediaStart = clock.time().seconds();
    const double cpuStart = bench::cpuSeconds();
    const double start = bench::wallSeconds();
    for (auto& player : players) {
        player->setRate(rate);
    }
    while (bench::wallSeconds() - start < seconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    phase.media = clock.time().seconds() - mediaStart;
    phase.wall = bench::wallSeconds() - start;
    phase.cpu = bench::cpuSeconds() - cpuStart;
    for (auto& player : players) {
        player->pause();
    }
    QObject::disconnect(sampler);
    for (std::size_t i = 0; i < 4; ++i) {
        phase.shown[i] = players[i]->framesShown() - shownBefore[i];
        phase.jumps += players[i]->decodeStatistics().keyframeJumps;
        phase.dropped += players[i]->decodeStatistics().framesDroppedLate;
    }
    phase.jumps -= jumpsBefore;
    phase.dropped -= droppedBefore;
    return phase;
}

void print(const char* title, const Phase& phase) {
    std::printf("%s\n", title);
    std::printf("  wall %.2f s, media %.2f s: clock speed %.3f x\n", phase.wall, phase.media,
                phase.media / phase.wall);
    std::printf("  frames shown per camera per second:");
    for (std::int64_t shown : phase.shown) {
        std::printf(" %.1f", shown / phase.wall);
    }
    std::printf("\n  largest lag of the shown frame behind the clock per camera (ms):");
    for (double lag : phase.largestLag) {
        std::printf(" %.0f", lag * 1000);
    }
    std::printf("\n  largest time difference between the cameras' shown frames: %.1f ms (%lld samples)\n",
                phase.largestSpread * 1000, static_cast<long long>(phase.samples));
    std::printf("  CPU seconds: %.2f (%.0f%% of one core); late frames dropped %lld, keyframe jumps %lld\n",
                phase.cpu, 100 * phase.cpu / phase.wall, static_cast<long long>(phase.dropped),
                static_cast<long long>(phase.jumps));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    auto clock = std::make_shared<media::PlaybackClock>();
    std::array<std::unique_ptr<media::Player>, 4> players;
    for (int camera = 0; camera < 4; ++camera) {
        players[camera] = std::make_unique<media::Player>(clock);
        players[camera]->setOutputSize({640, 480});
        players[camera]->replaceCurrentItem(
            std::make_shared<media::PlayerItem>(bench::cameraComposition(camera, 2)));
    }
    clock->seek(media::MediaTime::zero());
    const double settle = bench::wallSeconds();
    while (bench::wallSeconds() - settle < 1.0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::printf("four 1280x960 cameras, 2-minute compositions, 640x480 views, %u cores\n",
                std::thread::hardware_concurrency());
    print("rate 1 for 10 s:", run(players, *clock, 1, 10));
    print("rate 10 for 10 s:", run(players, *clock, 10, 10));
    return 0;
}
