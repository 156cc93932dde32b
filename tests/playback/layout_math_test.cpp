// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ControlsGeometry.h"
#include "playback/ThumbnailPlan.h"
#include "playback/TileLayout.h"

#include <array>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

// One area with the expected size, corners and padding of its tiles. The corners are listed as
// front, back, right, left, the order in which the values below fill them.
struct TileCase {
    QSizeF area;
    QSizeF tile;
    QPointF front, back, right, left;
    // The band on one side of a tile inside its quadrant, that is half of the space left over.
    QSizeF padding;
};

class TileRule : public ::testing::TestWithParam<TileCase> {};

// Each quadrant gets the largest 4:3 rectangle that fits. For 1600 x 900 a quadrant is 800 x 450,
// the tile 600 x 450, and the 200 left over make two bands of 100, so the back tile starts at 800
// + 100 = 900.
TEST_P(TileRule, FourThreeTilesCentredInTheirQuadrants) {
    const TileCase& c = GetParam();
    const std::map<Camera, QPointF> origins{
        {Camera::front, c.front}, {Camera::back, c.back}, {Camera::right, c.right}, {Camera::left, c.left}};
    for (const auto& [camera, origin] : origins) {
        const std::optional<TileFrame> tile = tileFrame(camera, c.area);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->frame, QRectF(origin, c.tile)) << cameraSuffix(camera).toStdString();
        EXPECT_EQ(tile->padding, c.padding);
    }
}

// In the 800 x 900 case a quadrant is 400 x 450 and the tile 400 x 300, which leaves bands of 75
// and puts the lower row at 450 + 75 = 525.
INSTANTIATE_TEST_SUITE_P(
    Areas, TileRule,
    ::testing::Values(
        // Wider than 4:3: full-height tiles with side bands; front and back in the top row.
        TileCase{{1600, 900}, {600, 450}, {100, 0}, {900, 0}, {100, 450}, {900, 450}, {100, 0}},
        // Taller than 4:3: full-width tiles with bands above and below.
        TileCase{{800, 900}, {400, 300}, {0, 75}, {400, 75}, {0, 525}, {400, 525}, {0, 75}},
        // Exactly 4:3 takes the second branch and fills the area.
        TileCase{{1200, 900}, {600, 450}, {0, 0}, {600, 0}, {0, 450}, {600, 450}, {0, 0}}));

// Six cameras: 3 x 2 cells, the largest 4:3 rectangle of each, centred. Top-left corners, in the
// order left pillar, front, right pillar (top row), left repeater, back, right repeater (bottom row).
struct SixTileCase {
    QSizeF area;
    QSizeF tile;
    // Indexed in step with the order array in the test below, so the two must change together.
    std::array<QPointF, 6> origins;
};

class SixCameraTileRule : public ::testing::TestWithParam<SixTileCase> {};

TEST_P(SixCameraTileRule, FourThreeTilesCentredInThreeByTwoCells) {
    const SixTileCase& c = GetParam();
    const Camera order[] = {Camera::leftPillar, Camera::front, Camera::rightPillar,
                            Camera::left,       Camera::back,  Camera::right};
    const auto frames = playerViewFrames(Camera::all, c.area, CameraArrangement::sixCameras);
    // One entry per real camera; Camera::all is a request here and gets no frame of its own.
    ASSERT_EQ(frames.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& frame = frames.at(order[i]);
        ASSERT_TRUE(frame) << cameraFileName(order[i]).toStdString();
        EXPECT_EQ(*frame, QRectF(c.origins[i], c.tile)) << cameraFileName(order[i]).toStdString();
        // With a tolerance, because a width such as 1600 / 3 has no exact binary value.
        EXPECT_NEAR(frame->width() / frame->height(), 4.0 / 3.0, 1e-12);
    }
}

// At 1600 x 900 a cell is 533.3 x 450 and the tile 533.3 x 400, which leaves bands of 25 and puts
// the second row at 475. At 2400 x 900 a cell is 800 x 450, with side bands of 100.
INSTANTIATE_TEST_SUITE_P(
    Areas, SixCameraTileRule,
    ::testing::Values(
        // Wider than 2:1 (cells wider than 4:3): full-height tiles with side bands in each cell.
        SixTileCase{
            {2400, 900}, {600, 450}, {{{100, 0}, {900, 0}, {1700, 0}, {100, 450}, {900, 450}, {1700, 450}}}},
        // 16:9, narrower than 2:1: full-width tiles with bands above and below each row.
        SixTileCase{
            {1600, 900},
            {1600.0 / 3, 400},
            {{{0, 25}, {1600.0 / 3, 25}, {3200.0 / 3, 25}, {0, 475}, {1600.0 / 3, 475}, {3200.0 / 3, 475}}}},
        // Exactly 2:1: the cells are 4:3 and the tiles fill the area.
        SixTileCase{
            {1200, 600}, {400, 300}, {{{0, 0}, {400, 0}, {800, 0}, {0, 300}, {400, 300}, {800, 300}}}}));

TEST(PlayerViewFrames, FourCameraArrangementHidesThePillarViews) {
    // Without a third argument the four-camera arrangement applies. The pillar cameras are still
    // in the map, with an empty frame that means hidden.
    const auto frames = playerViewFrames(Camera::all, {1600, 900});
    EXPECT_FALSE(frames.at(Camera::leftPillar));
    EXPECT_FALSE(frames.at(Camera::rightPillar));
    EXPECT_FALSE(tileFrame(Camera::leftPillar, {1600, 900}));
    // A pillar camera zoomed in fills the area like any other camera.
    const auto zoomed = playerViewFrames(Camera::rightPillar, {1600, 900}, CameraArrangement::sixCameras);
    EXPECT_EQ(zoomed.at(Camera::rightPillar), QRectF(0, 0, 1600, 900));
    EXPECT_FALSE(zoomed.at(Camera::front));
}

TEST(PlayerViewFrames, ZoomedCameraFillsTheAreaAndTheOthersHide) {
    const auto frames = playerViewFrames(Camera::back, {1600, 900});
    EXPECT_EQ(frames.at(Camera::back), QRectF(0, 0, 1600, 900));
    for (const Camera other : {Camera::front, Camera::left, Camera::right})
        EXPECT_FALSE(frames.at(other).has_value());

    const auto all = playerViewFrames(Camera::all, {1600, 900});
    // The left camera sits at the lower right of the picture and the right camera at the lower
    // left.
    EXPECT_EQ(all.at(Camera::left), QRectF(900, 450, 600, 450));
}

// The two 40s are the label widths, and the playhead is 12 s into 60 s. The slider starts at 45 +
// 40 + 10 = 95; the end label starts at 598 - 40 - 10 = 548 and the slider stops 10 before it.
TEST(ControlsGeometry, LabelsAndSliderEndsWithoutEvent) {
    ControlsInput input{QRectF(0, 0, 600, 40), false, 40, 40, 12, 60.0, 0.0};
    const ControlsGeometry g = controlsGeometry(input);
    EXPECT_EQ(g.panel, QRectF(2, 0, 598, 37));
    EXPECT_EQ(g.labelX, 45);
    EXPECT_EQ(g.sliderStartX, 95);
    EXPECT_EQ(g.endLabelX, 548);
    EXPECT_EQ(g.sliderEndX, 538);
    EXPECT_EQ(g.sliderY, 22);
    EXPECT_EQ(g.labelBottom, 30);
    EXPECT_EQ(g.playButton, QRectF(12, 13, 17, 17));
    // Four wider than the button's box, so a click just right of the pause bars still counts.
    EXPECT_EQ(g.pauseHitArea, QRectF(12, 13, 21, 17));
    // 12 of 60 s is a fifth of the slider's 443, which gives 183.6.
    EXPECT_DOUBLE_EQ(*g.playheadX, 95 + 12.0 / 60 * (538 - 95));
    EXPECT_EQ(g.playheadTop, 16);
    EXPECT_EQ(g.playheadBottom, 28);
    EXPECT_FALSE(g.sentryMarker.has_value());
}

// Ten more in height moves every vertical position down by ten, while the panel grows from the
// top. With an event the jump button takes 20 at the left, so the slider starts at 115 instead of
// 95.
TEST(ControlsGeometry, ATallerViewKeepsThePartsAtTheirDistancesFromTheBottom) {
    ControlsInput input{QRectF(0, 0, 600, 50), true, 40, 40, 0, 60.0, 0.0};
    const ControlsGeometry g = controlsGeometry(input);
    EXPECT_EQ(g.panel, QRectF(2, 0, 598, 47));
    EXPECT_EQ(g.sliderY, 32);
    EXPECT_EQ(g.labelBottom, 40);
    EXPECT_EQ(g.playButton, QRectF(12, 23, 17, 17));
    EXPECT_EQ(g.jumpButton, QRectF(30, 20, 24, 24));
    // At time 0 the marker's left edge, not its centre, sits on the start of the slider.
    EXPECT_EQ(g.sentryMarker, QRectF(115, 26, 12, 12));
}

TEST(ControlsGeometry, SentryMarkerOneThirdAlongForAnEventFortySecondsBeforeTheEnd) {
    // Folder stamped 10:15:30, event at 10:14:50, 60 s longest camera.
    const double sentry = sentryTimeOf(60, 10 * 3600 + 15 * 60 + 30, 10 * 3600 + 14 * 60 + 50);
    EXPECT_DOUBLE_EQ(sentry, 20);
    ControlsInput input{QRectF(0, 0, 600, 40), true, 40, 40, 0, 60.0, sentry};
    const ControlsGeometry g = controlsGeometry(input);
    EXPECT_EQ(g.labelX, 65);
    EXPECT_EQ(g.jumpButton, QRectF(30, 10, 24, 24));
    // The slider runs from 115 to 538: a third of its 423 is 141.
    EXPECT_EQ(g.sentryMarker, QRectF(256, 16, 12, 12));
}

// An unknown total and a total of zero are treated alike, since neither can be divided by. The
// slider itself keeps its place.
TEST(ControlsGeometry, NoKnownTotalPlacesNoPlayheadOrMarker) {
    for (const std::optional<double> total : {std::optional<double>{}, std::optional<double>{0.0}}) {
        ControlsInput input{QRectF(0, 0, 600, 40), true, 40, 40, 5, total, 0.0};
        const ControlsGeometry g = controlsGeometry(input);
        EXPECT_FALSE(g.playheadX.has_value());
        EXPECT_FALSE(g.sentryMarker.has_value());
        EXPECT_EQ(g.sliderEndX, 538);
    }
}

// The controls keep 20 from either side and 12 from the bottom: 900 - 40 - 12 = 848. At a width of
// 200 that would leave 160, so the minimum of 240 applies and the left edge is held at 0.
TEST(ControlsGeometry, ControlsLieAlongTheBottomOfThePlayerArea) {
    EXPECT_EQ(controlsFrameInArea({1600, 900}), QRectF(20, 848, 1560, 40));
    // A narrow area still leaves room for the buttons and labels, centred.
    EXPECT_EQ(controlsFrameInArea({200, 100}), QRectF(0, 48, 240, 40));
}

// Fractions are cut off, not rounded, so 12.7 shows as 12. Hours are not split off: 3725 s is 62
// minutes and 5 seconds.
TEST(PlayerTimeText, MinutesAreNotWrappedAndSecondsArePadded) {
    EXPECT_EQ(formatPlayerTime(0), "00:00");
    EXPECT_EQ(formatPlayerTime(65), "01:05");
    EXPECT_EQ(formatPlayerTime(12.7), "00:12");
    EXPECT_EQ(formatPlayerTime(3725), "62:05");
}

// The rate is a float, and 1.1f widened to double is about 1.10000002, so the text has to be the
// shortest one that identifies the float.
TEST(RateText, ShortestDecimalWithAFraction) {
    EXPECT_EQ(rateText(0), "0.0");
    EXPECT_EQ(rateText(1), "1.0");
    EXPECT_EQ(rateText(2.5f), "2.5");
    EXPECT_EQ(rateText(10), "10.0");
    EXPECT_EQ(rateText(1.1f), "1.1");
}

struct StripCase {
    QSizeF frame;
    int count;
    QSizeF size;
    std::vector<double> times;
};

class ThumbnailStrip : public ::testing::TestWithParam<StripCase> {};

// The length is 6,000,000 units of 1/10000 s, which is 600 s. Times start at 0.1 s and step by the
// length divided by the count, 60 s for ten thumbnails.
TEST_P(ThumbnailStrip, CountSizeAndTimesOverASixHundredSecondVideo) {
    const StripCase& c = GetParam();
    const ThumbnailPlan plan = thumbnailPlan(c.frame, media::MediaTime(6'000'000, 10000));
    EXPECT_EQ(plan.count, c.count);
    EXPECT_EQ(plan.size, c.size);
    ASSERT_EQ(plan.times.size(), c.times.size());
    for (std::size_t i = 0; i < c.times.size(); ++i) {
        // The tolerance is one unit of the 10000 time scale.
        EXPECT_NEAR(plan.times[i].seconds(), c.times[i], 1e-4);
        EXPECT_EQ(plan.times[i].timeScale, 10000);
    }
}

// A strip 250 wide holds two whole squares of 100; they are widened to 125 so that no gap remains,
// and the step becomes 300 s.
INSTANTIATE_TEST_SUITE_P(Strips, ThumbnailStrip,
                         ::testing::Values(StripCase{{1000, 100},
                                                     10,
                                                     {100, 100},
                                                     {0.1, 60.1, 120.1, 180.1, 240.1, 300.1, 360.1, 420.1,
                                                      480.1, 540.1}},
                                           StripCase{{250, 100}, 2, {125, 100}, {0.1, 300.1}}));

// A strip narrower than one square, one without height and a video without length all have to give
// an empty plan rather than a division by zero.
TEST(ThumbnailStripEdges, DegenerateStripsAndShortVideos) {
    EXPECT_EQ(thumbnailPlan({50, 100}, media::MediaTime(600, 1)).count, 0);
    EXPECT_EQ(thumbnailPlan({1000, 0}, media::MediaTime(600, 1)).count, 0);
    EXPECT_TRUE(thumbnailPlan({1000, 100}, media::MediaTime::zero()).times.empty());
    // Steps small against the 0.1 s start give fewer thumbnails than the strip holds.
    EXPECT_EQ(thumbnailPlan({1000, 100}, media::MediaTime(3, 10)).times.size(), 7u);
}

// The two functions undo each other: 150 of 600 s is x 250 of 1000. A zero length or width would
// be the divisor, so the result is 0 instead.
TEST(ScrubberMapping, TimeAndXWithoutADurationOrWidthAreZero) {
    EXPECT_DOUBLE_EQ(xForTime(150, 600, 1000), 250);
    EXPECT_DOUBLE_EQ(timeForX(250, 600, 1000), 150);
    EXPECT_EQ(xForTime(150, 0, 1000), 0);
    EXPECT_EQ(timeForX(250, 600, 0), 0);
}

} // namespace
} // namespace camdeck
