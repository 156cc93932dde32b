// SPDX-License-Identifier: GPL-3.0-or-later
// The layouts' canvases and the sizes offered for them, labelled with what they write; a 16:9 movie
// keeps the canvas's shape inside black bars.
#include "FootageFixture.h"
#include "export/ExportLayout.h"
#include "export/ExportSizes.h"
#include "make-footage/FrameCode.h"
#include "media/AssetReader.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

// Checks the export layouts from the numbers up to a finished movie. exportCanvasSize gives a
// layout's canvas and exportSizeChoices turns that into the sizes offered, which the table
// compares by title and in order. Further tests look up single choices, check the tiles of
// layoutCanvas and fit a composition into 16:9. Where CAMDECK_CLI is defined, the command line
// program is also run on generated footage, and expectTiles reads frame codes from the movie to
// tell which camera ended up where.
struct SizesCase {
    ExportLayoutKind kind;
    CameraArrangement arrangement;
    // Matters to the canvas in the wide layout: with four cameras it decides whether two or three
    // tiles lie below the front, and so how wide the front is.
    bool hasBack;
    std::vector<QString> titles; // large, medium, small, large in HEVC, 16:9
};

class ExportSizesTest : public ::testing::TestWithParam<SizesCase> {};

TEST_P(ExportSizesTest, EachLayoutOffersItsRealSizes) {
    const SizesCase& c = GetParam();
    const media::VideoSize canvas = exportCanvasSize(Camera::all, c.arrangement, c.kind, c.hasBack);
    std::vector<QString> titles;
    for (const ExportSizeChoice& choice : exportSizeChoices(canvas, c.kind))
        titles.push_back(choice.title());
    EXPECT_EQ(titles, c.titles);
}

using enum ExportLayoutKind;
// Short names for the table and the layout tests below; the bare grid, wide and row come from the
// using enum.
const auto four = CameraArrangement::fourCameras;
const auto six = CameraArrangement::sixCameras;

// Medium is three quarters of large and small is half. A wide canvas is the front at 4:3 over one
// row of tiles: without a back camera 2560 x (1920 + 960) = 2560 x 2880, offered at half as 1280 x
// 1440. With six cameras five tiles make it 6400 x (4800 + 960), offered as 3200 x 2880. Grid and
// row canvases are offered at full size.
INSTANTIATE_TEST_SUITE_P(
    EveryLayout, ExportSizesTest,
    ::testing::Values(
        SizesCase{grid,
                  four,
                  true,
                  {"2560 × 1920 (H.264)", "1920 × 1440 (H.264)", "1280 × 960 (H.264)", "2560 × 1920 (HEVC)",
                   "1920 × 1080 (H.264)"}},
        SizesCase{grid,
                  six,
                  true,
                  {"3840 × 1920 (H.264)", "2880 × 1440 (H.264)", "1920 × 960 (H.264)", "3840 × 1920 (HEVC)",
                   "1920 × 1080 (H.264)"}},
        // The front camera 3840 wide over a row of three 1280 x 960 tiles, offered at half that.
        SizesCase{wide,
                  four,
                  true,
                  {"1920 × 1920 (H.264)", "1440 × 1440 (H.264)", "960 × 960 (H.264)", "1920 × 1920 (HEVC)",
                   "1920 × 1080 (H.264)"}},
        SizesCase{wide,
                  four,
                  false,
                  {"1280 × 1440 (H.264)", "960 × 1080 (H.264)", "640 × 720 (H.264)", "1280 × 1440 (HEVC)",
                   "1920 × 1080 (H.264)"}},
        SizesCase{wide,
                  six,
                  true,
                  {"3200 × 2880 (H.264)", "2400 × 2160 (H.264)", "1600 × 1440 (H.264)", "3200 × 2880 (HEVC)",
                   "1920 × 1080 (H.264)"}},
        SizesCase{row,
                  four,
                  true,
                  {"5120 × 960 (H.264)", "3840 × 720 (H.264)", "2560 × 480 (H.264)", "5120 × 960 (HEVC)",
                   "1920 × 1080 (H.264)"}},
        SizesCase{row,
                  six,
                  true,
                  {"7680 × 960 (H.264)", "5760 × 720 (H.264)", "3840 × 480 (H.264)", "7680 × 960 (HEVC)",
                   "1920 × 1080 (H.264)"}}));

TEST(ExportSizes, PresetsAndSizesNameTheirChoice) {
    const auto choices = exportSizeChoices({3840, 1920}, grid);
    // Preset names stay those of the four-camera grid whatever the canvas, so "1280x960" means the
    // small choice, here 1920 x 960. exportSizeNamed searches by that name and exportSizeOfSize by
    // the real size; both come back empty when nothing matches.
    EXPECT_EQ(exportSizeNamed(choices, "1280x960")->size, (media::VideoSize{1920, 960}));
    EXPECT_EQ(exportSizeOfSize(choices, "2880x1440")->presetName, "1920x1440");
    EXPECT_EQ(exportSizeOfSize(choices, "1920x1080")->presetName, "1920x1080");
    EXPECT_FALSE(exportSizeOfSize(choices, "2560x1920")); // the four-camera size, not this video's
    EXPECT_FALSE(exportSizeNamed(choices, "nonsense"));
}

// Boxes are in full canvas units, before the halving applied to the sizes offered. The front spans
// five tiles, 5 * 1280 = 6400, and is 6400 * 3/4 = 4800 high.
TEST(ExportLayouts, WideAndRowPlaceEveryCameraOnce) {
    const LayoutCanvas wide6 = layoutCanvas(wide, six, true);
    // Stops here on a wrong count, since the lines below index into the tiles.
    ASSERT_EQ(wide6.tiles.size(), 6u);
    EXPECT_EQ(wide6.tiles[0].camera, Camera::front);
    EXPECT_DOUBLE_EQ(wide6.tiles[0].box.width, 6400);
    EXPECT_DOUBLE_EQ(wide6.tiles[0].box.height, 4800);
    EXPECT_EQ(wide6.tiles[3].camera, Camera::back); // the middle of the row below
    EXPECT_DOUBLE_EQ(wide6.tiles[3].box.x, 2 * 1280);
    EXPECT_DOUBLE_EQ(wide6.tiles[3].box.y, 4800);
    const LayoutCanvas row4 = layoutCanvas(row, four, false);
    ASSERT_EQ(row4.tiles.size(), 3u); // no back camera
    EXPECT_EQ(row4.size, (media::VideoSize{3840, 960}));
    // Second in the row, between the two repeaters.
    EXPECT_EQ(row4.tiles[1].camera, Camera::front);
}

// The scale is the smaller of 1920 / 2560 = 0.75 and 1080 / 1920 = 0.5625. It must apply after the
// layer's own translation, so that the offset shrinks too: 1280 * 0.5625 = 720, then 240 for the
// bar.
TEST(ExportLayouts, FittedIntoSixteenByNineCentresTheCanvasBetweenBars) {
    media::VideoComposition video;
    video.renderSize = {2560, 1920};
    media::VideoCompositionInstruction instruction;
    instruction.layerInstructions.push_back({1, media::LayerTransform::translation(1280, 960)});
    video.instructions.push_back(instruction);
    const media::VideoComposition fitted = fittedInto(video, {1920, 1080});
    EXPECT_EQ(fitted.renderSize, (media::VideoSize{1920, 1080}));
    const media::LayerTransform& t = fitted.instructions[0].layerInstructions[0].transform;
    // 2560 x 1920 at 0.5625 is 1440 x 1080, 240 from the left; the tile's corner lands at 240 + 720.
    EXPECT_DOUBLE_EQ(t.a, 0.5625);
    EXPECT_DOUBLE_EQ(t.tx, 240 + 720);
    // 960 * 0.5625, with nothing added, because the picture fills the whole height.
    EXPECT_DOUBLE_EQ(t.ty, 540);
}

#ifdef CAMDECK_CLI

// A rectangle in the movie's pixels from the top left. It also describes the black bars, for which
// the code is not read.
struct Tile {
    int x, y, width, height;
    std::int64_t code; // the first frame code of the camera that should be there
};

// Exports an event whose cameras carry frame codes from 0 (front), 1000 (left repeater), 2000 (right
// repeater) and 3000 (back) and reads the first picture's code in each tile; `bars` must be black.
void expectTiles(const QStringList& options, media::VideoSize size, const std::vector<Tile>& tiles,
                 const std::vector<Tile>& bars = {}) {
    // The footage and the movie live here and are deleted when the function returns. A failed
    // ASSERT below leaves only this function; the calling test goes on.
    QTemporaryDir dir;
    const QString event = dir.path() + "/TeslaCam/SavedClips/2021-05-01_12-34-56";
    QDir().mkpath(event);
    // Starting a thousand apart keeps the cameras' codes from overlapping in clips of half a
    // second.
    const std::pair<const char*, int> cameras[] = {
        {"front", 0}, {"left_repeater", 1000}, {"right_repeater", 2000}, {"back", 3000}};
    for (const auto& [camera, code] : cameras) {
        footage::CameraFileRecipe recipe;
        // 160 x 120 is 4:3 like the tiles, so each picture fills its tile without borders that
        // would disturb reading the code.
        recipe.width = 160;
        recipe.height = 120;
        recipe.durationSeconds = 0.5;
        recipe.encoderThreads = 1;
        recipe.cameraName = camera;
        recipe.firstFrameIndex = code;
        ASSERT_TRUE(footage::writeCameraFile(event + "/2021-05-01_12-34-56-" + camera + ".mp4", recipe).ok);
    }
    const QString out = dir.path() + "/movie.mp4";
    QProcess child;
    child.start(CAMDECK_CLI,
                QStringList{"export", dir.path() + "/TeslaCam", "--video", event, "--out", out} + options);
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const media::Asset movie = media::Asset::open(out.toStdString());
    // Checked first because front() on an empty list is undefined.
    ASSERT_FALSE(movie.videoTracks().empty());
    EXPECT_EQ(movie.videoTracks().front().naturalSize, size);
    media::AssetReader reader(movie, movie.videoTracks().front().trackID);
    ASSERT_TRUE(reader.startReading());
    // Only the first picture is read, so each tile must show exactly its camera's starting code.
    const auto frame = reader.copyNextFrame();
    ASSERT_TRUE(frame && frame->picture);
    const AVFrame& p = *frame->picture;
    // data[0] is the brightness plane. Rows are linesize[0] bytes apart, which can be more than
    // the picture's width, so the offset must use it.
    for (const Tile& tile : tiles)
        EXPECT_EQ(footage::decodeFrameIndex(p.data[0] + tile.y * p.linesize[0] + tile.x, tile.width,
                                            tile.height, p.linesize[0]),
                  tile.code)
            << "tile at " << tile.x << ", " << tile.y;
    // Samples every seventh pixel in both directions; a brightness below 24 counts as black.
    for (const Tile& bar : bars)
        for (int y = bar.y; y < bar.y + bar.height; y += 7)
            for (int x = bar.x; x < bar.x + bar.width; x += 7)
                ASSERT_LT(p.data[0][y * p.linesize[0] + x], 24) << "bar at " << x << ", " << y;
}

// No size is given, so the movie comes out at the large choice, half the 3840 x 3840 canvas. The
// front is 1920 x 1440, and the tiles below are 640 x 480 with the back camera between the
// repeaters.
TEST(LayoutExport, WidePutsTheFrontAcrossTheTopAndTheOthersInARowBelow) {
    expectTiles({"--layout", "wide"}, {1920, 1920},
                {{0, 0, 1920, 1440, 0},
                 {0, 1440, 640, 480, 1000},
                 {640, 1440, 640, 480, 3000},
                 {1280, 1440, 640, 480, 2000}});
}

// The bars checked end 10 pixels short of the picture, which covers 360 to 720, so blending at its
// edges cannot fail the test.
TEST(LayoutExport, RowAtSixteenByNineSitsBetweenBlackBars) {
    // 5120 x 960 scaled to 1920 wide is 360 high, 360 from the top.
    expectTiles({"--layout", "row", "--size", "1920x1080"}, {1920, 1080},
                {{0, 360, 480, 360, 1000},
                 {480, 360, 480, 360, 0},
                 {960, 360, 480, 360, 2000},
                 {1440, 360, 480, 360, 3000}},
                {{0, 0, 1920, 350, 0}, {0, 730, 1920, 350, 0}});
}

// 2560 x 1920 is a size of the four-camera grid, not of the row, whose canvas is 5120 x 960. The
// message must list the row's own sizes, large to small, then 16:9.
TEST(LayoutExport, ASizeTheVideoIsNotOfferedAtIsRefusedWithTheList) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/TeslaCam";
    const QString event =
        testing::makeEvent(root + "/SavedClips", "2021-05-01_12-34-56", 1, testing::fourCameras, 0.5);
    QProcess child;
    child.start(CAMDECK_CLI, {"export", root, "--video", event, "--out", dir.path() + "/m.mp4", "--layout",
                              "row", "--size", "2560x1920"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_NE(child.exitCode(), 0);
    EXPECT_TRUE(child.readAllStandardError().contains("5120x960, 3840x720, 2560x480, 1920x1080"));
}

#endif

} // namespace
} // namespace camdeck
