// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/CanvasPool.h"
#include "media/Compositor.h"
#include "media/FrameScaler.h"

#include <cstring>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

// Draws flat tiles of one luma value through Compositor::render and reads single pixels back, so a
// wrong position, stacking order, scale or colour range shows up as a wrong number.
// compositionWith wraps the layers under test in one instruction, a lookup callback hands render
// the picture for each track id, and a CanvasPool supplies the canvas. The last tests check the
// layout arithmetic alone, without drawing. Layer transforms are given in pixels of this canvas,
// even when the output is smaller.
constexpr VideoSize canvasSize{2560, 1920};

// A flat picture of one luma value (neutral chroma).
FramePtr flatFrame(int width, int height, std::uint8_t luma, AVPixelFormat format = AV_PIX_FMT_YUVJ420P,
                   AVColorRange range = AVCOL_RANGE_JPEG) {
    FramePtr frame = makePictureFrame(width, height, format, range == AVCOL_RANGE_JPEG);
    frame->color_range = range;
    // Filled row by row because linesize may be larger than the width, leaving padding at the end
    // of each row.
    for (int y = 0; y < height; ++y) {
        std::memset(frame->data[0] + y * frame->linesize[0], luma, width);
    }
    // The chroma planes of a 4:2:0 picture have half the width and height, rounded up: 640 x 480
    // for a 1280 x 960 tile. Other pixel layouts would not fit this loop.
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < (height + 1) / 2; ++y) {
            std::memset(frame->data[plane] + y * frame->linesize[plane], 128, (width + 1) / 2);
        }
    }
    return frame;
}

int lumaAt(const AVFrame& frame, int x, int y) {
    return frame.data[0][y * frame.linesize[0] + x];
}

VideoComposition compositionWith(std::vector<VideoCompositionLayerInstruction> layers,
                                 VideoSize render = canvasSize) {
    VideoCompositionInstruction instruction;
    // One instruction covers the first minute, so the times rendered here, 0 and 1/30 s, both fall
    // inside it. The background is opaque black, which reads back as luma 0 on a full-range
    // canvas.
    instruction.timeRange = {MediaTime::zero(), MediaTime(60, 1)};
    instruction.backgroundColor = {0, 0, 0, 1};
    instruction.layerInstructions = std::move(layers);
    return VideoComposition{render, MediaTime(1, 30), {instruction}, {}};
}

struct Placement {
    const char* name;
    LayerTransform transform;
    PixelRect expected; // on the canvas, after clipping
};

class CompositorPlacement : public ::testing::TestWithParam<Placement> {};

// Both ways a tile reaches the canvas: scaled while drawing, and scaled ahead by prepare() on the
// track's decode thread.
TEST_P(CompositorPlacement, TileLandsWhereItsTransformSaysAndBackgroundElsewhere) {
    const Placement& p = GetParam();
    FramePtr tile = flatFrame(1280, 960, 200);
    const SharedFrame shared = shareFrame(cloneFrame(tile.get()));
    Compositor compositor(compositionWith({{1, p.transform}}), canvasSize);
    CanvasPool pool(canvasSize);
    for (bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "scaled while drawing");
        FrameScaler scaler;
        // The prepared picture owns the frame that the lookup passes on as a raw pointer, so it
        // has to stay alive until render returns. The source size travels with it, because the
        // frame may already be scaled.
        const Compositor::PreparedPicture picture = compositor.prepare(1, MediaTime(1, 30), shared, scaler);
        const auto lookup = [&](int) {
            return prepared ? Compositor::LayerPicture{picture.frame.get(), picture.sourceSize}
                            : Compositor::LayerPicture::of(tile.get());
        };
        FramePtr canvas = pool.acquire();
        ASSERT_TRUE(compositor.render(MediaTime(1, 30), lookup, *canvas));

        // Two opposite corners must hold the tile and the pixels just beyond each edge the
        // background, which pins the rectangle to the exact pixel. An edge lying on the canvas
        // border has no neighbour to read, hence the conditions.
        const PixelRect& r = p.expected;
        EXPECT_EQ(lumaAt(*canvas, r.x, r.y), 200);
        EXPECT_EQ(lumaAt(*canvas, r.x + r.width - 1, r.y + r.height - 1), 200);
        if (r.x > 0) {
            EXPECT_EQ(lumaAt(*canvas, r.x - 1, r.y), 0);
        }
        if (r.y > 0) {
            EXPECT_EQ(lumaAt(*canvas, r.x, r.y - 1), 0);
        }
        if (r.x + r.width < canvasSize.width) {
            EXPECT_EQ(lumaAt(*canvas, r.x + r.width, r.y), 0);
        }
        if (r.y + r.height < canvasSize.height) {
            EXPECT_EQ(lumaAt(*canvas, r.x, r.y + r.height), 0);
        }
    }
}

// The translation is applied first and then scaled too: 1152 x 10/9 = 1280 and 72 x 10/9 = 80. The
// tile grows to about 1422 x 1066.7, so the canvas clips its width to 1280 and its last full row
// is 1145.
const LayerTransform oldBackCamera =
    LayerTransform::concat(LayerTransform::translation(1152, 72), LayerTransform::scale(10.0 / 9, 10.0 / 9));
// Twice 1280 x 960 is exactly the canvas, so no background is left.
const LayerTransform enlarged =
    LayerTransform::concat(LayerTransform::translation(0, 0), LayerTransform::scale(2, 2));

INSTANTIATE_TEST_SUITE_P(
    Layouts, CompositorPlacement,
    ::testing::Values(Placement{"centredFront", LayerTransform::translation(640, 0), {640, 0, 1280, 960}},
                      Placement{
                          "bottomRight", LayerTransform::translation(1280, 960), {1280, 960, 1280, 960}},
                      // 10/9 of 1280 x 960 from (1280, 80): runs off the right edge, ends near y 1146.
                      Placement{"oldBackCamera", oldBackCamera, {1280, 80, 1280, 1066}},
                      Placement{"enlargedSingleCamera", enlarged, {0, 0, 2560, 1920}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(Compositor, TrackWithoutLayerIsNotDrawnAndFirstLayerIsOnTop) {
    FramePtr top = flatFrame(1280, 960, 100);
    FramePtr below = flatFrame(1280, 960, 50);
    FramePtr unplaced = flatFrame(1280, 960, 250);
    Compositor compositor(
        compositionWith({{1, LayerTransform::translation(0, 0)}, {2, LayerTransform::translation(640, 480)}}),
        canvasSize);
    CanvasPool pool(canvasSize);
    FramePtr canvas = pool.acquire();
    // Any id other than 1 or 2 gets the bright tile, which no layer places; luma 250 on the canvas
    // would mean an unplaced track was drawn. The two placed tiles overlap from (640, 480) to
    // (1280, 960).
    const auto lookup = [&](int id) {
        return Compositor::LayerPicture::of(id == 1 ? top.get() : id == 2 ? below.get() : unplaced.get());
    };
    ASSERT_TRUE(compositor.render(MediaTime::zero(), lookup, *canvas));
    EXPECT_EQ(lumaAt(*canvas, 700, 500), 100);  // overlap: layer 1 wins
    EXPECT_EQ(lumaAt(*canvas, 1800, 1300), 50); // only layer 2
    EXPECT_EQ(lumaAt(*canvas, 2500, 100), 0);   // nothing placed: background
}

TEST(Compositor, GapShowsBackground) {
    Compositor compositor(compositionWith({{1, LayerTransform::translation(0, 0)}}), canvasSize);
    CanvasPool pool(canvasSize);
    FramePtr canvas = pool.acquire();
    ASSERT_TRUE(compositor.render(
        MediaTime::zero(), [](int) { return Compositor::LayerPicture{}; }, *canvas));
    // An empty picture is not an error: render succeeds and leaves the background. Chroma is
    // checked as well, since luma 0 is only black when chroma is neutral.
    EXPECT_EQ(lumaAt(*canvas, 10, 10), 0);
    EXPECT_EQ(canvas->data[1][0], 128);
}

TEST(Compositor, ScaledOutputKeepsTheLayoutProportions) {
    FramePtr tile = flatFrame(1280, 960, 200);
    const VideoSize output{1280, 960};
    Compositor compositor(compositionWith({{1, LayerTransform::translation(1280, 960)}}), output);
    CanvasPool pool(output);
    FramePtr canvas = pool.acquire();
    ASSERT_TRUE(compositor.render(
        MediaTime::zero(), [&](int) { return Compositor::LayerPicture::of(tile.get()); }, *canvas));
    // The output is half the canvas in each direction, so the tile at (1280, 960) lands at (640,
    // 480), measures 640 x 480 and ends at (1279, 959). The background sample stays one pixel
    // clear of the edge.
    EXPECT_EQ(lumaAt(*canvas, 640, 480), 200);
    EXPECT_EQ(lumaAt(*canvas, 1279, 959), 200);
    EXPECT_EQ(lumaAt(*canvas, 638, 478), 0);
}

struct RangeCase {
    const char* name;
    AVPixelFormat format;
    AVColorRange range;
    std::uint8_t sourceLuma;
    LayerTransform transform;
    int expectedLuma;
};

class CompositorRange : public ::testing::TestWithParam<RangeCase> {};

// Full-range footage must reach the canvas with its blacks and whites untouched, whether the tile is
// copied or scaled; limited-range footage is expanded to the canvas's full range.
TEST_P(CompositorRange, CanvasIsFullRange) {
    const RangeCase& c = GetParam();
    FramePtr tile = flatFrame(1280, 960, c.sourceLuma, c.format, c.range);
    Compositor compositor(compositionWith({{1, c.transform}}), canvasSize);
    CanvasPool pool(canvasSize);
    FramePtr canvas = pool.acquire();
    ASSERT_TRUE(compositor.render(
        MediaTime::zero(), [&](int) { return Compositor::LayerPicture::of(tile.get()); }, *canvas));
    // This point lies inside the tile both unscaled and doubled. One step of tolerance allows for
    // rounding in the conversion. Limited range maps 16 to 0 and 235 to 255, so a full-range 3
    // wrongly expanded would clip to 0 and fail its case.
    EXPECT_NEAR(lumaAt(*canvas, 400, 300), c.expectedLuma, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, CompositorRange,
    ::testing::Values(
        RangeCase{"fullWhiteCopied", AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_JPEG, 255, LayerTransform{}, 255},
        RangeCase{"fullWhiteScaled", AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_JPEG, 255, enlarged, 255},
        RangeCase{"fullBlackScaled", AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_JPEG, 3, enlarged, 3},
        RangeCase{"limitedBlackExpanded", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, 16, LayerTransform{}, 0},
        RangeCase{"limitedWhiteExpanded", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, 235, LayerTransform{}, 255}),
    [](const auto& tested) { return std::string(tested.param.name); });

// In the last case the areas sum to 5,050,960 against the canvas's 4,915,200, yet the right half
// is bare in rows 0 to 79. The 1 x 80 tile lies wholly inside the first one and adds area without
// covering anything new.
TEST(LayerTransform, CoversCanvasOnlyWhenNoPixelIsLeftBare) {
    const VideoSize canvas{2560, 1920};
    const std::vector<PixelRect> fourTiles{
        {0, 0, 1280, 960}, {1280, 0, 1280, 960}, {0, 960, 1280, 960}, {1280, 960, 1280, 960}};
    EXPECT_TRUE(coversCanvas(fourTiles, canvas));
    EXPECT_FALSE(coversCanvas({fourTiles.begin(), fourTiles.end() - 1}, canvas)); // a camera missing
    EXPECT_TRUE(coversCanvas({{0, 0, 2560, 1920}}, canvas));
    // Overlapping tiles whose areas add up still leave a strip bare.
    EXPECT_FALSE(coversCanvas({{0, 0, 1280, 960},
                               {1280, 80, 1280, 1066},
                               {0, 960, 1280, 960},
                               {1280, 960, 1280, 960},
                               {0, 0, 1, 80}},
                              canvas));
}

TEST(LayerTransform, ConcatAppliesFirstThenSecond) {
    const LayerTransform t = oldBackCamera;
    EXPECT_NEAR(t.tx, 1280, 1e-9);
    EXPECT_NEAR(t.ty, 80, 1e-9);
    EXPECT_NEAR(t.a, 10.0 / 9, 1e-12);
    // With the scale first, the offset is added afterwards and stays 10 and 20; the opposite order
    // would give 20 and 40.
    const LayerTransform reversed =
        LayerTransform::concat(LayerTransform::scale(2, 2), LayerTransform::translation(10, 20));
    EXPECT_EQ(reversed.tx, 10);
    EXPECT_EQ(reversed.ty, 20);
}

} // namespace
} // namespace camdeck::media
