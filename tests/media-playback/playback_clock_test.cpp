/*
 * Checks the clock against a wall time moved by hand: media time grows by elapsed wall time
 * multiplied by the rate, a seek sets a new starting point and raises the generation, and a step
 * shared by several players moves the clock once. The step test never sets a rate, so the clock
 * stands still between its targets.
 */
#include "media/PlaybackClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

using namespace std::chrono_literals;

struct ManualWall {
    PlaybackClock::WallTime now{};
    // The returned function captures this, so the ManualWall must outlive the clock; each test
    // declares it first.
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
    // The new rate applies only from here on: 2 s so far plus 2 s at 2.5 makes 7.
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
    // An invalid time is ignored, without a new generation or signal; the two changes counted are
    // setRate and the first seek.
    clock.seek(MediaTime::invalid());
    EXPECT_EQ(clock.generation(), before + 1);
    EXPECT_EQ(changes, 2);
}

TEST(PlaybackClock, TheFirstTargetOfAStepMovesTheClockOnce) {
    PlaybackClock clock;
    int a = 0, b = 0, c = 0;
    // The addresses of a, b and c serve only as distinct player identities.
    const std::uint64_t step = clock.joinStep(&a, 1);
    EXPECT_EQ(clock.joinStep(&b, 1), step);
    EXPECT_EQ(clock.joinStep(&c, 1), step);
    const std::uint64_t generation = clock.generation();
    EXPECT_FALSE(clock.completeStep(step, MediaTime::invalid())); // a camera that could not step
    EXPECT_TRUE(clock.completeStep(step, MediaTime(1, 36)));
    EXPECT_FALSE(clock.completeStep(step, MediaTime(2, 36)));
    EXPECT_EQ(clock.time(), MediaTime(1, 36));
    EXPECT_EQ(clock.generation(), generation + 1);

    EXPECT_NE(clock.joinStep(&a, 1), step);            // the same player again: a new step
    const std::uint64_t back = clock.joinStep(&b, -1); // another count: a new step
    // Without this, c would ask for the same count as b's open step and could join it.
    QCoreApplication::processEvents();                 // back in the event loop: the step is closed
    EXPECT_NE(clock.joinStep(&c, -1), back);
}

} // namespace
} // namespace camdeck::media
