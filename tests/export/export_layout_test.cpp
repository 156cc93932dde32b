// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportFileNames.h"
#include "export/ExportLayout.h"

#include <gtest/gtest.h>

namespace camdeck {
namespace {

using media::LayerTransform;

// Checks where each camera's picture lands on the export canvas and which file name suffix belongs
// to each camera. The tests pass a camera, the cameras shown, the back camera's details and the
// recorded size to exportLayerTransform, then compare the scale and offset it returns. With b and
// c at zero, a source point (x, y) lands at (a * x + tx, d * y + ty), counted from the canvas's
// top left. Rows of TileCase reach TileTableTest through GetParam, while the other tests carry
// their numbers inline. No state is shared, so they can run in any order.
struct TileCase {
    Camera camera;
    bool hasBackVideo;
    BackCameraVersion version;
    double scale;
    double x;
    double y;
};

class TileTableTest : public ::testing::TestWithParam<TileCase> {};

// The pictures passed in are 1280 x 960, exactly one tile, so a scale other than 1 can only come
// from the old back camera's enlargement.
TEST_P(TileTableTest, PlacesClassicFootageExactlyAsTheTable) {
    const TileCase c = GetParam();
    const LayerTransform t =
        exportLayerTransform(c.camera, Camera::all, c.hasBackVideo, c.version, {1280, 960});
    EXPECT_DOUBLE_EQ(t.a, c.scale);
    EXPECT_DOUBLE_EQ(t.d, c.scale);
    // Zero here means the picture is neither turned nor sheared.
    EXPECT_DOUBLE_EQ(t.b, 0);
    EXPECT_DOUBLE_EQ(t.c, 0);
    // The offsets get a small tolerance because some are products of inexact factors, such as 1152
    // * 10/9 for 1280.
    EXPECT_NEAR(t.tx, c.x, 1e-9);
    EXPECT_NEAR(t.ty, c.y, 1e-9);
}

// Without back video the front camera is centred over both columns: (2560 - 1280) / 2 = 640. The
// left camera sits in the right-hand column and the right camera in the left-hand one. The left
// row with the old version still expects scale 1, since the enlargement concerns the back camera
// alone.
INSTANTIATE_TEST_SUITE_P(
    EveryRow, TileTableTest,
    ::testing::Values(TileCase{Camera::front, true, BackCameraVersion::modern, 1, 0, 0},
                      TileCase{Camera::front, false, BackCameraVersion::modern, 1, 640, 0},
                      TileCase{Camera::left, true, BackCameraVersion::modern, 1, 1280, 960},
                      TileCase{Camera::left, false, BackCameraVersion::oldModelS, 1, 1280, 960},
                      TileCase{Camera::right, true, BackCameraVersion::modern, 1, 0, 960},
                      TileCase{Camera::right, false, BackCameraVersion::modern, 1, 0, 960},
                      TileCase{Camera::back, true, BackCameraVersion::modern, 1, 1280, 0},
                      // (1152, 72) then x 10/9: the enlarged picture's origin lands at (1280, 80).
                      TileCase{Camera::back, true, BackCameraVersion::oldModelS, 10.0 / 9.0, 1280, 80}));

// The table above has no row for a back camera without back video, because such a camera gets no
// layer at all.
TEST(ExportLayout, BackCameraIsDrawnOnlyWithBackVideo) {
    EXPECT_FALSE(hasExportLayer(Camera::back, false));
    EXPECT_TRUE(hasExportLayer(Camera::back, true));
    EXPECT_TRUE(hasExportLayer(Camera::front, false));
}

// One camera gets the same 2560 x 1920 canvas as four, so 2560 / 1280 = 1920 / 960 = 2 and no
// offset remains. The old back camera version is passed throughout and must not alter this.
TEST(ExportLayout, SingleCameraFillsTheCanvasAtDoubleSize) {
    for (Camera camera : realCameras) {
        const LayerTransform t =
            exportLayerTransform(camera, camera, true, BackCameraVersion::oldModelS, {1280, 960});
        EXPECT_EQ(t, LayerTransform::scale(2, 2)) << rawValue(camera);
    }
}

// Newer cars record 2896 x 1876 in front and 1448 x 938 on the sides: they must stay inside their
// tile, keep their aspect ratio and sit centred in it.
TEST(ExportLayout, OtherSizesAreFittedAndCentredInTheirTile) {
    const LayerTransform front =
        exportLayerTransform(Camera::front, Camera::all, true, BackCameraVersion::modern, {2896, 1876});
    // The smaller ratio wins: 1280 / 2896 is about 0.442 and 960 / 1876 about 0.512, so the width
    // decides. The picture becomes about 829.2 high, which leaves 65.4 above and below.
    const double s = 1280.0 / 2896.0;
    EXPECT_DOUBLE_EQ(front.a, s);
    EXPECT_DOUBLE_EQ(front.d, s);
    EXPECT_DOUBLE_EQ(front.tx, 0);
    EXPECT_NEAR(front.ty, (960 - 1876 * s) / 2, 1e-9);

    const LayerTransform left =
        exportLayerTransform(Camera::left, Camera::all, true, BackCameraVersion::modern, {1448, 938});
    // Half the front's size in both directions, so the fitted picture is again about 829.2 high.
    // Its top is at 960 + 65.4 = 1025.4.
    const double ls = 1280.0 / 1448.0;
    EXPECT_DOUBLE_EQ(left.a, ls);
    EXPECT_DOUBLE_EQ(left.tx, 1280);
    EXPECT_NEAR(left.ty, 960 + (960 - 938 * ls) / 2, 1e-9);
    // The lower edge, about 1854.6, must not pass the bottom of the canvas.
    EXPECT_LE(left.ty + 938 * ls, 1920 + 1e-9);

    // A tall picture is limited by the height and centred horizontally.
    const LayerTransform tall =
        exportLayerTransform(Camera::right, Camera::all, false, BackCameraVersion::modern, {960, 960});
    // The height allows 960 / 960 = 1 and the width 1280 / 960 = 1.33, so the scale is 1 and (1280
    // - 960) / 2 = 160 stays free on either side.
    EXPECT_DOUBLE_EQ(tall.a, 1.0);
    EXPECT_DOUBLE_EQ(tall.tx, 160);
    EXPECT_DOUBLE_EQ(tall.ty, 960);

    const LayerTransform single =
        exportLayerTransform(Camera::front, Camera::front, true, BackCameraVersion::modern, {2896, 1876});
    // The same fit against the whole canvas: about 1658.3 high, so 130.8 from the top.
    EXPECT_DOUBLE_EQ(single.a, 2560.0 / 2896.0);
    EXPECT_NEAR(single.ty, (1920 - 1876 * 2560.0 / 2896.0) / 2, 1e-9);
}

// Six cameras: 3 x 2 tiles of 1280 x 960 on 3840 x 1920, pillars beside the front camera on top, the
// repeaters beside the back camera below; newer cars' 1448 x 938 pictures fitted into their tile.
TEST(ExportLayout, SixCamerasTileThreeByTwoOnTheWideCanvas) {
    EXPECT_EQ(exportCanvasSize(Camera::all, CameraArrangement::sixCameras), (media::VideoSize{3840, 1920}));
    EXPECT_EQ(exportCanvasSize(Camera::all, CameraArrangement::fourCameras), (media::VideoSize{2560, 1920}));
    // Asking for a single pillar camera gives the ordinary canvas, even in the six-camera
    // arrangement.
    EXPECT_EQ(exportCanvasSize(Camera::leftPillar, CameraArrangement::sixCameras),
              (media::VideoSize{2560, 1920}));

    // Here the left camera is on the left, unlike in the four-camera grid.
    const struct {
        Camera camera;
        double x, y;
    } tiles[] = {{Camera::leftPillar, 0, 0}, {Camera::front, 1280, 0},  {Camera::rightPillar, 2560, 0},
                 {Camera::left, 0, 960},     {Camera::back, 1280, 960}, {Camera::right, 2560, 960}};
    for (const auto& tile : tiles) {
        // Whether the back camera exists moves nothing here, and the old back camera's enlargement
        // belongs to cars without pillars.
        for (const bool hasBack : {true, false}) {
            const LayerTransform classic =
                exportLayerTransform(tile.camera, Camera::all, hasBack, BackCameraVersion::oldModelS,
                                     {1280, 960}, CameraArrangement::sixCameras);
            EXPECT_EQ(classic, LayerTransform::translation(tile.x, tile.y)) << rawValue(tile.camera);
        }
        const LayerTransform newer =
            exportLayerTransform(tile.camera, Camera::all, true, BackCameraVersion::modern, {1448, 938},
                                 CameraArrangement::sixCameras);
        const double s = 1280.0 / 1448.0;
        EXPECT_DOUBLE_EQ(newer.a, s);
        EXPECT_NEAR(newer.tx, tile.x, 1e-9);
        // The width fills the tile, so only the vertical offset gains the centring margin of about
        // 65.4.
        EXPECT_NEAR(newer.ty, tile.y + (960 - 938 * s) / 2, 1e-9);
    }
}

// A pillar camera alone is enlarged onto the 2560 x 1920 canvas, fitted with its own aspect.
TEST(ExportLayout, APillarCameraAloneFillsTheWidthOfTheCanvas) {
    const LayerTransform t =
        exportLayerTransform(Camera::leftPillar, Camera::leftPillar, true, BackCameraVersion::modern,
                             {1448, 938}, CameraArrangement::sixCameras);
    const double s = 2560.0 / 1448.0;
    EXPECT_DOUBLE_EQ(t.a, s);
    EXPECT_DOUBLE_EQ(t.tx, 0);
    EXPECT_NEAR(t.ty, (1920 - 938 * s) / 2, 1e-9);
}

// The marker goes between the camera's name and the extension, and the leading dash joins the
// suffix to whatever precedes it.
TEST(ExportFileNames, TranscodedSuffixesOnlyWhileTranscodingForExport) {
    const struct {
        Camera camera;
        const char* recorded;
        const char* transcoded;
    } cases[] = {{Camera::front, "-front.mp4", "-front-transcoded.mp4"},
                 {Camera::left, "-left_repeater.mp4", "-left_repeater-transcoded.mp4"},
                 {Camera::right, "-right_repeater.mp4", "-right_repeater-transcoded.mp4"},
                 {Camera::back, "-back.mp4", "-back-transcoded.mp4"},
                 {Camera::leftPillar, "-left_pillar.mp4", "-left_pillar-transcoded.mp4"},
                 {Camera::rightPillar, "-right_pillar.mp4", "-right_pillar-transcoded.mp4"}};
    for (const auto& c : cases) {
        EXPECT_EQ(exportCameraSuffix(c.camera, false), QString::fromLatin1(c.recorded));
        EXPECT_EQ(exportCameraSuffix(c.camera, true), QString::fromLatin1(c.transcoded));
    }
}

} // namespace
} // namespace camdeck
