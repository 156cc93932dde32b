// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFootage.h"
#include "media/DecoderThreads.h"
#include "media/Player.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <sched.h>
#include <thread>

namespace camdeck::media {
namespace {

using namespace testing;

int threadsOfThisProcess() {
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

TEST(DecoderThreads, TheTotalFollowsTheMachineUpToACap) {
    EXPECT_EQ(decoderThreadTotal(1), 2);
    EXPECT_EQ(decoderThreadTotal(4), 4);
    EXPECT_EQ(decoderThreadTotal(16), decoderThreadTotal(64));
    EXPECT_LE(decoderThreadTotal(16), 16);
}

// As under `taskset -c`: the cores the process may use, not the machine's.
TEST(DecoderThreads, UsableCoresFollowTheAffinityMask) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(usableCores(), static_cast<unsigned>(CPU_COUNT(&all)));
    int first = 0;
    while (!CPU_ISSET(first, &all)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0); // this thread only
    const unsigned pinned = usableCores();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(pinned, 1u);
    EXPECT_EQ(decoderThreadTotal(pinned), 2);
}

TEST(DecoderThreads, SharesFollowThePixels) {
    const std::int64_t front = 2896 * 1876, side = 1448 * 938;
    struct Case {
        int total;
        std::vector<std::int64_t> weights;
        std::vector<int> shares;
    };
    for (const Case& c : {Case{12, {front, side, side, side}, {7, 2, 2, 2}},
                          // More cameras than threads: the front keeps a second thread.
                          Case{4, {front, side, side, side}, {2, 1, 1, 1}},
                          Case{4, {front, side, side, side, side, side}, {2, 1, 1, 1, 1, 1}},
                          Case{2, {front, side, side, side}, {1, 1, 1, 1}}, // never none
                          Case{8, {side, side, side, side}, {2, 2, 2, 2}},
                          Case{7, {front, 0, side}, {6, 1, 1}}, // a camera without footage
                          Case{9, {front, side, side, side, side, side}, {4, 1, 1, 1, 1, 1}}}) {
        EXPECT_EQ(divideDecoderThreads(c.total, c.weights), c.shares)
            << c.total << " for " << c.weights.size();
    }
}

// Four cameras playing on one clock: the process gains the decode threads, their shares of the
// budget and little else, whatever the core count (FFmpeg's automatic count gave every decoder a
// thread per core).
TEST(DecoderThreads, FourPlayersStayWithinTheBudget) {
    const int before = threadsOfThisProcess();
    auto clock = std::make_shared<PlaybackClock>();
    std::array<std::unique_ptr<Player>, 4> players;
    Composition composition;
    ASSERT_TRUE(appendFile(*composition.addMutableTrack(), mainFile().path, MediaTime::zero()));
    for (auto& player : players) {
        player = std::make_unique<Player>(clock);
        player->replaceCurrentItem(std::make_shared<PlayerItem>(composition));
    }
    clock->setRate(1);
    QElapsedTimer timer;
    timer.start();
    int most = before;
    while (timer.elapsed() < 15000 &&
           !std::all_of(players.begin(), players.end(), [](const auto& p) { return p->framesShown() > 3; })) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        most = std::max(most, threadsOfThisProcess());
    }
    clock->setRate(0);
    const int budget = decoderThreadTotal(std::thread::hardware_concurrency());
    // The decode thread, its packet reader and the opener of its next file.
    constexpr int perPlayerHelpers = 3;
    EXPECT_LE(most - before, budget + 4 * perPlayerHelpers) << "threads before: " << before;
}

} // namespace
} // namespace camdeck::media
