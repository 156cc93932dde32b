// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaTime.h"
#include "media/MediaTimeRange.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using camdeck::media::MediaTime;
using camdeck::media::MediaTimeRange;

// Pins down the arithmetic of times kept as a whole number of ticks over a scale, and of ranges
// built from them. Sums and comparisons are exact across different scales as long as a common
// scale fits, and an invalid time stays invalid through a sum.
TEST(MediaTime, FromSecondsRoundsToThePreferredScale) {
    struct Case {
        double seconds;
        std::int32_t scale;
        std::int64_t value;
    };
    // The last case is a near tie: 59.99995 s is 599999.5 ticks of 1/10000 and goes up to 600000.
    for (const Case& c : {Case{0.25, 10000, 2500}, Case{12.7, 1, 13}, Case{1.0 / 3, 30, 10},
                          Case{-0.5, 600, -300}, Case{59.99995, 10000, 600000}}) {
        const MediaTime t = MediaTime::fromSeconds(c.seconds, c.scale);
        EXPECT_EQ(t.value, c.value) << c.seconds;
        EXPECT_EQ(t.timeScale, c.scale);
    }
    EXPECT_FALSE(MediaTime::fromSeconds(1.0, 0).isValid());
    EXPECT_FALSE(MediaTime::fromSeconds(std::nan(""), 600).isValid());
    EXPECT_FALSE(MediaTime::fromSeconds(std::numeric_limits<double>::infinity(), 600).isValid());
}

TEST(MediaTime, AddsExactlyOnACommonScale) {
    const MediaTime third{1, 3};
    const MediaTime tick{1, 10000};
    const MediaTime sum = third + tick;
    // The least common multiple of 3 and 10000 is 30000, so the sum is 10000 + 3 ticks.
    EXPECT_EQ(sum.timeScale, 30000);
    EXPECT_EQ(sum.value, 10003);
    EXPECT_EQ(sum - tick, third);
    EXPECT_EQ(MediaTime(600000, 10000) + MediaTime(1, 1), MediaTime(610000, 10000));
}

TEST(MediaTime, RoundsToTheFinerScaleWhenNoCommonScaleFits) {
    const MediaTime a{1, 1'000'000'007};
    const MediaTime b{1, 999'999'937};
    const MediaTime sum = a + b;
    // A common scale would be near 10^18, far beyond 32 bits, so the larger of the two scales is
    // kept.
    EXPECT_EQ(sum.timeScale, 1'000'000'007);
    EXPECT_NEAR(sum.seconds(), 2e-9, 1e-9);
}

TEST(MediaTime, ComparesExactlyAcrossScalesAndInvalidPropagates) {
    EXPECT_EQ(MediaTime(1, 3), MediaTime(10000, 30000));
    // 0.3333 against 1/3 is 9999 against 10000 on the common scale, a difference that rounding
    // could hide.
    EXPECT_LT(MediaTime(3333, 10000), MediaTime(1, 3));
    // An invalid time sorts before even a negative one.
    EXPECT_GT(MediaTime(-1, 1), MediaTime::invalid());
    EXPECT_EQ(MediaTime::invalid(), MediaTime(5, 0));
    EXPECT_FALSE((MediaTime::invalid() + MediaTime(1, 1)).isValid());
    EXPECT_DOUBLE_EQ(MediaTime(12500, 10000).seconds(), 1.25);
    // -3.5 goes down to -4, where plain integer division would give -3.
    EXPECT_EQ(MediaTime(-7, 2).floorTicks(1), -4);
    EXPECT_EQ(MediaTime(7, 2).convertScale(1).value, 4);
}

TEST(MediaTimeRange, IsHalfOpen) {
    // The second value is a duration, not an end: 1 s plus 2 s ends at 3 s, which is itself
    // outside.
    const MediaTimeRange range{MediaTime(1, 1), MediaTime(2, 1)};
    EXPECT_TRUE(range.containsTime(MediaTime(1, 1)));
    EXPECT_TRUE(range.containsTime(MediaTime(29999, 10000)));
    EXPECT_FALSE(range.containsTime(MediaTime(3, 1)));
    EXPECT_EQ(range.end(), MediaTime(3, 1));
    EXPECT_TRUE((MediaTimeRange{MediaTime(1, 1), MediaTime::zero()}).isEmpty());
}
