// SPDX-License-Identifier: GPL-3.0-or-later
// The moment the cameras of one clock show together: the latest time every camera holds a picture
// for, a bounded hold for a camera that lags, catching up to the keyframe before the clock beyond the
// bound, a jump of all cameras ahead when that fails, and a camera far behind left out.

#include "media/SharedPresentation.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace camdeck::media {
namespace {

using namespace std::chrono_literals;

MediaTime ms(std::int64_t milliseconds) {
    return {milliseconds, 1000};
}

MediaTimeRange span(std::int64_t from, std::int64_t to) {
    return MediaTimeRange::fromStartEnd(ms(from), ms(to));
}

CameraCoverage holding(std::vector<MediaTimeRange> ranges, bool ended = false, std::uint64_t generation = 1) {
    return {generation, std::move(ranges), ended};
}

struct CommonCase {
    const char* what;
    std::vector<CameraCoverage> coverages;
    std::int64_t from, to;
    std::optional<double> expectedSeconds; // none: no common time
};

TEST(SharedPresentation, TheLatestTimeEveryCameraHolds) {
    const std::vector<CommonCase> cases{
        {"all hold the clock's time", {holding({span(0, 500)}), holding({span(100, 400)})}, 100, 300, 0.3},
        {"one lags: up to its last picture",
         {holding({span(0, 500)}), holding({span(0, 250)})},
         100,
         300,
         0.249999},
        {"a hole after a jump: before it",
         {holding({span(0, 200), span(400, 500)}), holding({span(0, 500)})},
         100,
         300,
         0.199999},
        {"past the hole once all hold the keyframe",
         {holding({span(0, 200), span(400, 500)}), holding({span(0, 150), span(420, 500)})},
         100,
         450,
         0.45},
        {"an ended camera keeps its last picture",
         {holding({span(0, 100)}, true), holding({span(0, 900)})},
         50,
         800,
         0.8},
        {"a camera without pictures holds nothing back",
         {holding({}, true), holding({span(0, 900)})},
         50,
         800,
         0.8},
        {"a camera still seeking holds everything back",
         {holding({}), holding({span(0, 900)})},
         50,
         800,
         std::nullopt},
        {"nothing in common in the window",
         {holding({span(0, 100)}), holding({span(200, 300)})},
         0,
         300,
         std::nullopt},
    };
    for (const CommonCase& c : cases) {
        const std::optional<MediaTime> common = latestCommonTime(c.coverages, ms(c.from), ms(c.to));
        ASSERT_EQ(common.has_value(), c.expectedSeconds.has_value()) << c.what;
        if (common) {
            EXPECT_NEAR(common->seconds(), *c.expectedSeconds, 1e-6) << c.what;
        }
    }
}

// Rate 2: the bound of a quarter of a second of wall time is half a second of media.
struct Refreshes {
    SharedPresentation presentation;
    SharedPresentation::WallTime wall{};
    SharedPresentation::Choice at(std::int64_t clock, const std::vector<CameraCoverage>& coverages,
                                  double sustainable = 0, double rate = 2) {
        wall += 8ms;
        return presentation.update(ms(clock), rate, 1, coverages, sustainable, wall);
    }
};

TEST(SharedPresentation, ALaggingCameraHoldsTheOthersBackWithinTheBoundThenAllCatchUp) {
    Refreshes run;
    const CameraCoverage ahead = holding({span(0, 2000)});
    EXPECT_NEAR(run.at(0, {ahead, holding({span(0, 100)})}).shown.seconds(), 0, 1e-9);
    // The slow camera's pictures reach 0.3 s: everyone shows that moment, never a later one.
    SharedPresentation::Choice choice = run.at(400, {ahead, holding({span(0, 300)})});
    EXPECT_NEAR(choice.shown.seconds(), 0.3, 1e-5);
    EXPECT_EQ(choice.jump, 0u);
    // Lagging 0.6 s of media at rate 2: the cameras catch up to the keyframe at or before the clock's
    // time, while the shown moment stays where all still hold pictures.
    choice = run.at(900, {ahead, holding({span(0, 300)})});
    EXPECT_NEAR(choice.shown.seconds(), 0.3, 1e-5);
    EXPECT_EQ(choice.jump, 1u);
    EXPECT_EQ(choice.jumpKind, SharedPresentation::Jump::catchUp);
    EXPECT_NEAR(choice.jumpTo.seconds(), 0.9, 1e-6);
    // Offered again while the lag lasts, not at every refresh: the clock may pass a keyframe that the
    // slow camera's pictures are still before.
    EXPECT_EQ(run.at(910, {ahead, holding({span(0, 300)})}).jump, 1u);
    run.wall += SharedPresentation::catchUpEvery;
    choice = run.at(1000, {ahead, holding({span(0, 300)})});
    EXPECT_EQ(choice.jump, 2u);
    EXPECT_NEAR(choice.jumpTo.seconds(), 1.0, 1e-6);
    // The slow camera goes on from the keyframe at 0.8 s: the shown moment follows the clock there,
    // with no hold until it reaches a keyframe ahead.
    choice = run.at(1050, {ahead, holding({span(0, 300), span(800, 1060)})});
    EXPECT_NEAR(choice.shown.seconds(), 1.05, 1e-6);
}

TEST(SharedPresentation, WhenCatchingUpFailsForLongerThanAKeyframeSpacingAllJumpAhead) {
    Refreshes run;
    const CameraCoverage ahead = holding({span(0, 4000)});
    run.at(0, {ahead, holding({span(0, 100)})});
    // 1.8 s of media behind at rate 2, more than the bound and the keyframe spacing: every camera
    // to the keyframe ahead of the clock (0.2 s of media ahead).
    SharedPresentation::Choice choice = run.at(1900, {ahead, holding({span(0, 100)})});
    EXPECT_EQ(choice.jumpKind, SharedPresentation::Jump::ahead);
    EXPECT_NEAR(choice.jumpTo.seconds(), 2.1, 1e-6);
    const std::uint64_t jump = choice.jump;
    // Neither another jump nor an offer to catch up while that one has not come together.
    run.wall += SharedPresentation::catchUpEvery;
    EXPECT_EQ(run.at(1950, {ahead, holding({span(0, 100)})}).jump, jump);
    // Every camera has the keyframe at 2.2 s: the shown moment moves there once the clock does.
    choice = run.at(2250, {ahead, holding({span(0, 100), span(2200, 2300)})});
    EXPECT_NEAR(choice.shown.seconds(), 2.25, 1e-6);
}

TEST(SharedPresentation, ACameraFarBehindIsLeftOut) {
    struct Case {
        bool keyframesOnly;
        std::int64_t clock; // the slow camera's pictures end at 0.1 s
        bool leftOut;
    };
    // Rate 2. Every frame: beyond the jump ahead's bound (1.75 s) and 0.35 s of wall time more.
    // Keyframes only: beyond 0.6 s of wall time.
    for (const Case& c : {Case{false, 2500, false}, Case{false, 2600, true}, Case{true, 1250, false},
                          Case{true, 1350, true}}) {
        Refreshes run;
        const CameraCoverage ahead = holding({span(0, 3000)});
        const double sustainable = c.keyframesOnly ? 0.5 : 0;
        run.at(0, {ahead, holding({span(0, 100)})}, sustainable);
        const MediaTime shown = run.at(c.clock, {ahead, holding({span(0, 100)})}, sustainable).shown;
        EXPECT_EQ(shown == ms(c.clock), c.leftOut) << c.clock << (c.keyframesOnly ? " keyframes only" : "");
    }
}

TEST(SharedPresentation, CamerasOfAnOlderGenerationOrStillSeekingHoldTheStartBack) {
    Refreshes run;
    const CameraCoverage ready = holding({span(1000, 1400)});
    EXPECT_FALSE(run.at(1000, {ready, holding({span(0, 900)}, false, 0)}).shown.isValid());
    EXPECT_NEAR(run.at(1050, {ready, holding({span(1000, 1300)})}).shown.seconds(), 1.05, 1e-9);
}

TEST(SharedPresentation, KeyframesOnlyWhenTheRateIsFarBeyondTheSlowestDecoder) {
    struct Case {
        double rate, sustainable;
        bool keyframesOnly;
    };
    // Rate 10 on four cores, rate 2 and rate 4 on two (decoders at about 2.5, 0.7 and 1 times real time).
    for (const Case& c : {Case{10, 2.5, true}, Case{2, 0.7, false}, Case{4, 1, true}, Case{4, 1.5, false},
                          Case{10, 0, false}}) {
        Refreshes run;
        EXPECT_EQ(run.at(0, {holding({span(0, 100)})}, c.sustainable, c.rate).keyframesOnly, c.keyframesOnly)
            << c.rate << " with " << c.sustainable;
    }
}

TEST(SharedPresentation, PausedNothingIsPicked) {
    Refreshes run;
    run.at(0, {holding({span(0, 100)})});
    EXPECT_FALSE(run.at(50, {holding({span(0, 100)})}, 0, 0).shown.isValid());
}

} // namespace
} // namespace camdeck::media
