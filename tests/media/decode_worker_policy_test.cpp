// SPDX-License-Identifier: GPL-3.0-or-later
// Which decoded frames are worth converting for the screen (those some refresh shows), and which are
// decoded without the deblocking filter.

#include "media/DecodeWorkerPolicy.h"

#include <cmath>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

struct RefreshCase {
    double rate;
    double framesPerSecond;
    double shownPerWallSecond; // what a 60 Hz screen can show of them
};

class RefreshShows : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshShows, ConvertsAsManyFramesAsTheScreenShows) {
    const RefreshCase c = GetParam();
    constexpr double wallSeconds = 4;
    const auto frames = static_cast<int>(std::lround(wallSeconds * c.rate * c.framesPerSecond));
    int shown = 0;
    const MediaTime first = MediaTime::fromSeconds(61.3037, 10000); // off the refresh grid
    for (int i = 0; i < frames; ++i) {
        const MediaTime start = first + MediaTime::fromSeconds(i / c.framesPerSecond, 1'000'000);
        const MediaTime end = first + MediaTime::fromSeconds((i + 1) / c.framesPerSecond, 1'000'000);
        shown += refreshShows(start, end, c.rate) ? 1 : 0;
    }
    EXPECT_NEAR(shown / wallSeconds, c.shownPerWallSecond, 0.5) << "rate " << c.rate;
}

INSTANTIATE_TEST_SUITE_P(Rates, RefreshShows,
                         ::testing::Values(RefreshCase{0.5, 36, 18}, RefreshCase{1, 36, 36},
                                           RefreshCase{1.5, 36, 54}, RefreshCase{2, 36, 60},
                                           RefreshCase{4, 36, 60}, RefreshCase{10, 36, 60},
                                           RefreshCase{1, 120, 60}));

TEST(RefreshShowsFrame, PausedLongFramesAndEmptyStretchesAreAlwaysShownAnEmptyFrameNever) {
    const MediaTime start = MediaTime::fromSeconds(10.001, 10000);
    EXPECT_TRUE(refreshShows(start, start + MediaTime(1, 1000), 0)); // paused: the one asked for
    EXPECT_TRUE(refreshShows(start, start + MediaTime(1, 10), 4));   // as long as two refreshes
    EXPECT_TRUE(refreshShows(start, start + MediaTime(30, 1), 10));  // a gap of half a minute
    EXPECT_FALSE(refreshShows(start, start, 2));
}

TEST(DecodesRoughly, OnlyPlayingFasterThanRealTimeOnAViewAtMostHalfThePicturesWidth) {
    struct Case {
        double rate;
        int outputWidth, pictureWidth;
        bool rough;
    };
    for (const Case& c : {Case{2, 386, 2896, true}, Case{10, 724, 1448, true}, Case{2, 725, 1448, false},
                          Case{1, 386, 2896, false}, Case{0, 386, 2896, false}, Case{4, 0, 2896, false},
                          Case{1.5, 640, 1280, true}}) {
        EXPECT_EQ(decodesRoughly(c.rate, c.outputWidth, c.pictureWidth), c.rough)
            << "rate " << c.rate << ", " << c.outputWidth << " of " << c.pictureWidth;
    }
}

} // namespace
} // namespace camdeck::media
