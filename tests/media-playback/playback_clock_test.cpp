#include "media/PlaybackClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

using namespace std::chrono_literals;

struct ManualWall {
    PlaybackClock::WallTime now{};
    PlaybackClock::WallClock clock() {
        return [this] { return now; };
    }
};

TEST(PlaybackClock, RunsAtItsRateAndNeverJumpsOnARateChange) {
    ManualWall wall;
    PlaybackClock clock(nullptr, wall.clock());
    EXPECT_TRUE(clock.isPaused());
    wall.now += 5s;
    EXPECT_EQ(clock.time(), MediaTime::zero());

    clock.setRate(1);
    wall.now += 2s;
    EXPECT_EQ(clock.time(), MediaTime(2, 1));
    clock.setRate(2.5);
    EXPECT_EQ(clock.time(), MediaTime(2, 1));
    wall.now += 2s;
    EXPECT_EQ(clock.time(), MediaTime(7, 1));
    clock.setRate(0);
    wall.now += 10s;
    EXPECT_EQ(clock.time(), MediaTime(7, 1));
    EXPECT_EQ(clock.state().rate, 0);
}

TEST(PlaybackClock, ASeekMovesTheAnchorAndRaisesTheGeneration) {
    ManualWall wall;
    PlaybackClock clock(nullptr, wall.clock());
    int changes = 0;
    QObject::connect(&clock, &PlaybackClock::changed, [&] { ++changes; });
    clock.setRate(10);
    const std::uint64_t before = clock.generation();
    clock.seek(MediaTime(300, 1));
    EXPECT_EQ(clock.generation(), before + 1);
    wall.now += 1s;
    EXPECT_EQ(clock.time(), MediaTime(310, 1));
    clock.seek(MediaTime::invalid());
    EXPECT_EQ(clock.generation(), before + 1);
    EXPECT_EQ(changes, 2);
}

TEST(PlaybackClock, OneStepPerBatchOfPlayers) {
    PlaybackClock clock;
    int a = 0, b = 0, c = 0;
    EXPECT_TRUE(clock.claimStep(&a, 1));
    EXPECT_FALSE(clock.claimStep(&b, 1));
    EXPECT_FALSE(clock.claimStep(&c, 1));
    EXPECT_TRUE(clock.claimStep(&a, 1));  // the same player again: a new step
    EXPECT_TRUE(clock.claimStep(&b, -1)); // another count: a new step
    QCoreApplication::processEvents();    // back to the event loop closes the batch
    EXPECT_TRUE(clock.claimStep(&c, -1));
}

} // namespace
} // namespace camdeck::media
