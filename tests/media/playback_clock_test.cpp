// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DecodeSpeed.h"
#include "media/PlaybackClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

using namespace std::chrono_literals;

// Drives the playback clock with a wall time moved by hand, so that expected media times can be
// stated exactly, and checks the rules by which several cameras share that clock. Cameras join a
// step, each answers with the frame it would go to, and the clock moves once the last answer is in
// or the camera still owing one leaves. Separate tests cover the choice among those answers and
// the decoding speeds from which the clock derives the rate above which frames are skipped.
struct ManualWall {
    PlaybackClock::WallTime now{};
    PlaybackClock::WallClock clock() {
        // The function reads this object through its pointer, so the wall must outlive the clock
        // and stay in place; tests declare it first for that reason.
        return [this] { return now; };
    }
};

TEST(PlaybackClock, RunsAtItsRateAndNeverJumpsOnARateChange) {
    ManualWall wall;
    PlaybackClock clock(nullptr, wall.clock());
    EXPECT_TRUE(clock.isPaused());
    // A new clock is paused, so these five seconds add nothing.
    wall.now += 5s;
    EXPECT_EQ(clock.time(), MediaTime::zero());

    clock.setRate(1);
    wall.now += 2s;
    EXPECT_EQ(clock.time(), MediaTime(2, 1));
    clock.setRate(2.5);
    // The wall has not moved since the last reading, so the new rate must not alter the time.
    EXPECT_EQ(clock.time(), MediaTime(2, 1));
    wall.now += 2s;
    // 2 s so far plus 2 s of wall time at rate 2.5 makes 7 s.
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
    // The run goes on from the new anchor at the old rate: 300 s plus 1 s at rate 10.
    EXPECT_EQ(clock.time(), MediaTime(310, 1));
    clock.seek(MediaTime::invalid());
    EXPECT_EQ(clock.generation(), before + 1);
    // The rate change and the valid seek each signalled once; the invalid seek was ignored.
    EXPECT_EQ(changes, 2);
}

TEST(PlaybackClock, AStepIsDecidedOnceEveryCameraHasAnswered) {
    PlaybackClock clock;
    // Only the addresses matter: they tell the cameras apart, and the values are not used.
    int a = 0, b = 0, c = 0;
    const MediaTime base(100, 36);
    const std::uint64_t step = clock.joinStep(&a, 1, base);
    // The same count from the same base joins the open step instead of starting another.
    EXPECT_EQ(clock.joinStep(&b, 1, base), step);
    EXPECT_EQ(clock.joinStep(&c, 1, base), step);
    const std::uint64_t generation = clock.generation();
    // The camera in an empty stretch answers first, with a picture a minute away; the clock waits.
    EXPECT_FALSE(clock.answerStep(step, &a, StepTarget{MediaTime(60, 1), MediaTime(1, 36), true}));
    EXPECT_FALSE(clock.answerStep(step, &b, std::nullopt)); // a camera that could not step
    EXPECT_EQ(clock.generation(), generation);
    EXPECT_TRUE(clock.answerStep(step, &c, StepTarget{MediaTime(101, 36), MediaTime(1, 36), true}));
    // The clock lands half a frame past the chosen start, about 0.014 s, so that it lies inside
    // the frame and not on its edge.
    EXPECT_EQ(clock.time(), MediaTime(101, 36) + MediaTime::fromSeconds(0.5 / 36, 1'000'000));
    EXPECT_EQ(clock.generation(), generation + 1);
    // An answer that comes after the decision is refused.
    EXPECT_FALSE(clock.answerStep(step, &c, StepTarget{MediaTime(102, 36), MediaTime(1, 36), true}));

    EXPECT_NE(clock.joinStep(&a, 1, base), step);            // a new step after the last one ended
    const std::uint64_t back = clock.joinStep(&b, -1, base); // another count: a new step
    QCoreApplication::processEvents();                       // back in the event loop: the step is closed
    EXPECT_NE(clock.joinStep(&c, -1, base), back);
}

TEST(PlaybackClock, APlayerThatLeavesAStepNoLongerHoldsItUp) {
    PlaybackClock clock;
    int a = 0, b = 0;
    const std::uint64_t step = clock.joinStep(&a, -1, MediaTime(10, 1));
    clock.joinStep(&b, -1, MediaTime(10, 1));
    clock.answerStep(step, &a, StepTarget{MediaTime(9, 1), MediaTime(1, 2), true});
    // The other camera has already answered, so this departure settles the step with that answer.
    clock.leaveStep(&b);
    // Half of this half-second frame would be 0.25 s; the offset past the start is capped at 0.02
    // s.
    EXPECT_EQ(clock.time(), MediaTime(9, 1) + MediaTime::fromSeconds(0.02, 1'000'000));
}

struct StepCase {
    const char* name;
    int count;
    double base;
    // An empty entry stands for a camera that could not step.
    std::vector<std::optional<StepTarget>> answers;
    std::optional<double> expected; // the chosen frame's start
};

StepTarget frame(double start, bool picture = true, double duration = 0.028) {
    return {MediaTime::fromSeconds(start, 10000), MediaTime::fromSeconds(duration, 10000), picture};
}

TEST(FrameStep, TheNearestPictureInTheStepsDirectionWins) {
    // A real picture beats an empty stretch even when the stretch starts nearer: from 44.99, 45.01
    // wins over 45.0. An empty stretch is taken only when there is nothing else. Frames on the
    // wrong side of the base do not count, and neither does one that still covers it: going back
    // from 0.01, the frame from 0.0 to 0.028 gives no target.
    const StepCase cases[] = {
        {"forward, a gap's camera jumps a minute", 1, 40.5, {frame(60.0), frame(40.52)}, 40.52},
        {"forward, nearest of two", 1, 40.5, {frame(40.53), frame(40.52)}, 40.52},
        {"forward, the empty tail of a shorter file",
         1,
         44.99,
         {frame(45.0, false, 15), frame(45.01)},
         45.01},
        {"forward, only empty stretches", 1, 10, {frame(20, false, 40)}, 20},
        {"forward, a camera on its last frame", 1, 10, {frame(9.99), frame(10.02)}, 10.02},
        {"forward, nobody moves", 1, 10, {frame(9.99), std::nullopt}, std::nullopt},
        {"back, the gap before", -1, 60.01, {frame(45.0, false, 15), frame(59.98)}, 59.98},
        {"back, latest of two", -1, 20.0, {frame(19.95), frame(19.96)}, 19.96},
        {"back, a camera on its first frame", -1, 0.01, {frame(0.0)}, std::nullopt},
    };
    for (const StepCase& c : cases) {
        const std::optional<MediaTime> target =
            decideStep(c.count, MediaTime::fromSeconds(c.base, 10000), c.answers);
        // Stops the test on a mismatch, so the expected value can be read below whenever there is
        // a target.
        ASSERT_EQ(target.has_value(), c.expected.has_value()) << c.name;
        if (target) {
            const double offset = target->seconds() - *c.expected;
            // The target must lie past the frame's start, by at most 0.02 s; the tiny extra allows
            // for floating-point error.
            EXPECT_GT(offset, 0) << c.name;
            EXPECT_LE(offset, 0.02 + 1e-9) << c.name;
        }
    }
}

TEST(PlaybackClock, PlayersSkipAboveTheSlowestMeasuredSpeed) {
    PlaybackClock clock;
    int front = 0, side = 0;
    EXPECT_EQ(clock.skippingRate(), 0); // nothing measured: every frame
    clock.reportSustainableRate(&front, 3.2);
    clock.reportSustainableRate(&side, 7.5);
    EXPECT_EQ(clock.skippingRate(), 3.2);
    // A rate of zero withdraws the camera's report, leaving the other one as the slowest.
    clock.reportSustainableRate(&front, 0); // gone
    EXPECT_EQ(clock.skippingRate(), 7.5);
}

// A camera that skips measures nothing; once its report has lapsed all decode every frame again.
TEST(PlaybackClock, ARateReportLapsesSoSkippingCamerasAreMeasuredAgain) {
    ManualWall wall;
    PlaybackClock clock(nullptr, wall.clock());
    int front = 0, side = 0;
    clock.reportSustainableRate(&front, 1.5);
    wall.now += PlaybackClock::rateReportLifetime / 2;
    clock.reportSustainableRate(&side, 6);
    EXPECT_EQ(clock.skippingRate(), 1.5);
    wall.now += PlaybackClock::rateReportLifetime;
    // The front's report is now one and a half lifetimes old, the side's exactly one, which still
    // counts.
    EXPECT_EQ(clock.skippingRate(), 6) << "the front's report lapsed; the side's is fresh";
    wall.now += PlaybackClock::rateReportLifetime;
    EXPECT_EQ(clock.skippingRate(), 0);
    clock.reportSustainableRate(&front, 2.5); // measured anew
    EXPECT_EQ(clock.skippingRate(), 2.5);
}

TEST(DecodeSpeed, TheSustainableRateIsMediaTimeOverWallTimePerPicture) {
    DecodeSpeed speed;
    for (int i = 0; i < 10; ++i) {
        speed.add(0.010, 1.0 / 36);
    }
    EXPECT_EQ(speed.sustainableRate(), 0); // one late frame or a few decide nothing
    for (int i = 0; i < 200; ++i) {
        // Each group of four has one slow picture and three quick ones, 0.0299 s in all or about
        // 0.0075 s apiece. Against 1/36 s of media that is a rate near 3.7, whereas the quick ones
        // alone would suggest more than 8.
        speed.add(i % 4 == 0 ? 0.020 : 0.0033, 1.0 / 36); // frame threads hand pictures out in bursts
    }
    EXPECT_NEAR(speed.sustainableRate(), (1.0 / 36) / ((0.020 + 3 * 0.0033) / 4), 0.6);
}

} // namespace
} // namespace camdeck::media
