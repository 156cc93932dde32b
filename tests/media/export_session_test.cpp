// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fixtures.h"
#include "Probe.h"
#include "make-footage/CameraFile.h"
#include "make-footage/FrameCode.h"
#include "media/AssetReader.h"
#include "media/ExportSession.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace camdeck::media {
namespace {

using testing::makeCameraFile;
using testing::probeVideo;

// Four cameras in the car's arrangement; each fixture is 320 x 240, so every tile is scaled by 4.
struct Camera {
    const char* name;
    // Grey level of the camera's picture. Neighbouring values lie 50 apart, so the tolerance of 4
    // in the luma checks cannot take one tile for another.
    int luma;
    double x, y; // tile origin on the 2560 x 1920 canvas
};
// The order matters: a camera's index k gives its track ID (k + 1) in both `tiled` and
// `fourCameras`, and the thousands of its frame codes. The gap test also relies on track 1 being
// the top left tile and track 2 the top right one.
constexpr Camera cameras[] = {
    {"front", 40, 0, 0}, {"back", 190, 1280, 0}, {"right", 140, 0, 960}, {"left", 90, 1280, 960}};

class ExportSessionTest : public ::testing::Test {
protected:
    std::string file(const QString& name) const { return dir.filePath(name).toStdString(); }

    // Inserts the whole file at `at`; a file without tracks adds nothing.
    void insert(Composition& composition, int trackID, const std::string& path,
                MediaTime at = MediaTime::zero()) {
        const Asset asset = Asset::open(path);
        if (!asset.videoTracks().empty()) {
            const AssetTrack track = asset.videoTracks().front();
            composition.trackWithID(trackID)->insertTimeRange(track.timeRange, asset, track.trackID, at);
        }
    }

    // One instruction spans the whole timeline, and its length is read here, so the composition
    // must be filled before the call. All four layers are listed even when the composition has
    // fewer tracks.
    VideoComposition tiled(const Composition& composition) const {
        VideoCompositionInstruction instruction;
        instruction.timeRange = {MediaTime::zero(), composition.duration()};
        // Opaque black, which the gap test expects as luma 0 in the full-range output.
        instruction.backgroundColor = {0, 0, 0, 1};
        int id = 1;
        for (const Camera& camera : cameras) {
            // The offsets are canvas pixels, so the scale has to come first: 320 x 240 grows to
            // 1280 x 960 and is then moved. The other way round, the back tile's offset of 1280
            // would itself be scaled to 5120, off the canvas.
            instruction.layerInstructions.push_back(
                {id++, LayerTransform::concat(LayerTransform::scale(4, 4),
                                              LayerTransform::translation(camera.x, camera.y))});
        }
        return {{2560, 1920}, MediaTime(1, 30), {instruction}, {}};
    }

    // Car-like camera files (make-footage): each camera on its own grey, its frame codes starting at
    // 1000 x its place in `cameras`, so a tile tells which camera it shows.
    Composition fourCameras(double seconds) {
        Composition composition;
        int id = 1;
        for (const Camera& camera : cameras) {
            composition.addMutableTrack(id);
            footage::CameraFileRecipe recipe;
            recipe.width = 320;
            recipe.height = 240;
            recipe.durationSeconds = seconds;
            recipe.cameraName = camera.name;
            recipe.background = QColor(camera.luma, camera.luma, camera.luma);
            // The third camera (id 3) starts at 2000, so code / 1000 gives back its index 2, as
            // long as a file has fewer than 1000 frames.
            recipe.firstFrameIndex = 1000 * (id - 1);
            const QString path = dir.filePath(QString(camera.name) + ".mp4");
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and
            // does not compile in a function that returns one.
            EXPECT_TRUE(footage::writeCameraFile(path, recipe).ok);
            // The ID is advanced only here, after the track and the recipe have used it.
            insert(composition, id++, path.toStdString());
        }
        return composition;
    }

    // Runs the export to its end and returns the final status.
    ExportSessionStatus exportNow(ExportSession& session, const std::string& output) {
        session.setOutputPath(output);
        // The callback fulfils the promise and the wait below blocks on it, so the status is read
        // only after completion was reported. The promise accepts one value: a second completion
        // call would throw.
        std::promise<void> done;
        session.exportAsynchronously([&] { done.set_value(); });
        done.get_future().wait();
        return session.status();
    }

    // Each test gets a new fixture and with it a new directory, so the tests can all write
    // movie.mp4; the directory is removed with the fixture.
    QTemporaryDir dir;
};

// The output's picture on screen at `seconds`.
SharedFrame pictureAt(const std::string& path, double seconds) {
    const Asset asset = Asset::open(path);
    if (asset.videoTracks().empty()) {
        return nullptr;
    }
    AssetReader reader(asset, asset.videoTracks().front().trackID);
    reader.setTimeRange({MediaTime::fromSeconds(seconds, 600), MediaTime(1, 30)});
    if (!reader.startReading()) {
        return nullptr;
    }
    const std::optional<DecodedFrame> frame = reader.copyNextFrame();
    return frame ? frame->picture : nullptr;
}

// Mean luma of an 8 x 8 block of the output's picture on screen at `seconds`.
int lumaAt(const std::string& path, double seconds, int x, int y) {
    const SharedFrame picture = pictureAt(path, seconds);
    if (!picture) {
        return -1;
    }
    int sum = 0;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Rows are linesize bytes apart, which can be more than the picture's width. The
            // caller keeps the whole block inside the picture.
            sum += picture->data[0][(y + row) * picture->linesize[0] + x + column];
        }
    }
    return sum / 64;
}

TEST_F(ExportSessionTest, TilesFourCamerasIntoAScaledMovie) {
    ExportSession session(fourCameras(2.0), "1280x960");
    // The composition now belongs to the session, so the layout is built from the session's own
    // copy.
    session.setVideoComposition(tiled(session.asset()));
    const std::string output = file("movie.mp4");
    ASSERT_EQ(exportNow(session, output), ExportSessionStatus::completed) << session.error();
    EXPECT_FLOAT_EQ(session.progress(), 1.0f);

    const auto probed = probeVideo(QString::fromStdString(output));
    EXPECT_EQ(probed.codecName, "h264");
    EXPECT_EQ(probed.width, 1280);
    EXPECT_EQ(probed.height, 960);
    EXPECT_EQ(probed.frameRate, "30/1");
    // 2.0 s at the video composition's 30 fps.
    EXPECT_EQ(probed.frames, 60);
    EXPECT_NEAR(probed.duration, 2.0, 0.05);
    EXPECT_EQ(probed.colorRange, "pc");
    EXPECT_TRUE(probed.indexFirst);
    // Each tile, at half the canvas scale, shows its own camera (by frame code) on its own grey: full
    // range kept end to end.
    const SharedFrame picture = pictureAt(output, 1.0);
    ASSERT_TRUE(picture);
    for (int k = 0; k < 4; ++k) {
        const Camera& camera = cameras[k];
        const int x = static_cast<int>(camera.x / 2);
        const int y = static_cast<int>(camera.y / 2);
        const std::uint8_t* tile = picture->data[0] + y * picture->linesize[0] + x;
        const std::int64_t code = footage::decodeFrameIndex(tile, 640, 480, picture->linesize[0]);
        // Checked apart from the division below: a negative code such as -1 divided by 1000 gives
        // 0 and would pass for the front camera.
        EXPECT_GE(code, 0) << camera.name;
        EXPECT_EQ(code / 1000, k) << camera.name;
        // A squeeze to limited range would show here: 40 would become about 50 and 190 about 179,
        // both outside the tolerance.
        EXPECT_NEAR(lumaAt(output, 1.0, x + 8, y + 4), camera.luma, 4) << camera.name;
    }
}

// Apple's players expect HEVC in MP4 under the tag hvc1 rather than hev1. The preset has the
// canvas's own size, so nothing is scaled down.
TEST_F(ExportSessionTest, HevcPresetIsTaggedHvc1AndKeepsFullRange) {
    ExportSession session(fourCameras(0.5), "hevc-2560x1920");
    session.setVideoComposition(tiled(session.asset()));
    const std::string output = file("movie.mp4");
    ASSERT_EQ(exportNow(session, output), ExportSessionStatus::completed) << session.error();
    const auto probed = probeVideo(QString::fromStdString(output));
    EXPECT_EQ(probed.codecName, "hevc");
    EXPECT_EQ(probed.codecTag, "hvc1");
    EXPECT_EQ(probed.width, 2560);
    EXPECT_EQ(probed.height, 1920);
    EXPECT_EQ(probed.colorRange, "pc");
    EXPECT_EQ(probed.frames, 15);
}

// A shorter file that starts later on the timeline: its tile shows the background until it begins.
TEST_F(ExportSessionTest, GapShowsBackgroundUntilTheFootageStarts) {
    Composition composition;
    composition.addMutableTrack(1);
    composition.addMutableTrack(2);
    ASSERT_TRUE(makeCameraFile(dir.filePath("long.mp4"), 320, 240, 2.0, 90));
    ASSERT_TRUE(makeCameraFile(dir.filePath("short.mp4"), 320, 240, 1.0, 200));
    insert(composition, 2, file("long.mp4"));
    // The one-second file fills 1 s to 2 s of track 1, ending together with the long file on track
    // 2.
    insert(composition, 1, file("short.mp4"), MediaTime(1, 1));
    ExportSession session(std::move(composition), "1280x960");
    session.setVideoComposition(tiled(session.asset()));
    const std::string output = file("movie.mp4");
    ASSERT_EQ(exportNow(session, output), ExportSessionStatus::completed) << session.error();
    // The 8 x 8 block is centred on (320, 240), the middle of a 640 x 480 output tile; x = 956 is
    // the same spot one tile to the right.
    EXPECT_NEAR(lumaAt(output, 0.5, 316, 236), 0, 4);   // front tile, before its footage
    EXPECT_NEAR(lumaAt(output, 1.5, 316, 236), 200, 4); // front tile, playing
    EXPECT_NEAR(lumaAt(output, 0.5, 956, 236), 90, 4);  // back tile, playing throughout
}

TEST_F(ExportSessionTest, DamagedInputsAreSkippedWithoutACrash) {
    // Opening for writing creates the file with no bytes in it; the temporary QFile closes it at
    // once.
    QFile(dir.filePath("empty.mp4")).open(QIODevice::WriteOnly);
    footage::CameraFileRecipe recipe;
    recipe.width = 320;
    recipe.height = 240;
    recipe.durationSeconds = 1.0;
    ASSERT_TRUE(footage::writeCameraFile(dir.filePath("cut.mp4"), recipe).ok);
    ASSERT_TRUE(footage::cutOffFile(dir.filePath("cut.mp4"))); // the index goes last: lost
    ASSERT_TRUE(footage::writeCameraFile(dir.filePath("good.mp4"), recipe).ok);
    Composition composition;
    for (int id = 1; id <= 3; ++id) {
        composition.addMutableTrack(id);
    }
    // The first two inserts find no video track and leave their tracks empty, so the good file
    // alone sets the length: 1.0 s at 30 fps, or 30 frames.
    insert(composition, 1, file("empty.mp4"));
    insert(composition, 2, file("cut.mp4"));
    insert(composition, 3, file("good.mp4"));
    ExportSession session(std::move(composition), "1280x960");
    session.setVideoComposition(tiled(session.asset()));
    ASSERT_EQ(exportNow(session, file("movie.mp4")), ExportSessionStatus::completed) << session.error();
    EXPECT_EQ(probeVideo(dir.filePath("movie.mp4")).frames, 30);
}

// The only track stays empty, so the timeline has no length. The session has to report this as a
// failure with a message, not complete with an empty movie.
TEST_F(ExportSessionTest, NothingToExportFailsAndWritesNothing) {
    QFile(dir.filePath("empty.mp4")).open(QIODevice::WriteOnly);
    Composition composition;
    composition.addMutableTrack(1);
    insert(composition, 1, file("empty.mp4"));
    ExportSession session(std::move(composition), "2560x1920");
    session.setVideoComposition(tiled(session.asset()));
    EXPECT_EQ(exportNow(session, file("movie.mp4")), ExportSessionStatus::failed);
    EXPECT_FALSE(session.error().empty());
    EXPECT_FALSE(std::filesystem::exists(file("movie.mp4")));
}

TEST_F(ExportSessionTest, UnknownPresetFails) {
    ExportSession session(fourCameras(0.2), "640x480");
    EXPECT_EQ(exportNow(session, file("movie.mp4")), ExportSessionStatus::failed);
    // The message has to name the rejected preset.
    EXPECT_NE(session.error().find("640x480"), std::string::npos);
}

TEST_F(ExportSessionTest, CancelStopsOnTheWorkerAndLeavesNoFile) {
    ExportSession session(fourCameras(6.0), "2560x1920");
    session.setVideoComposition(tiled(session.asset()));
    session.setOutputPath(file("movie.mp4"));
    std::promise<std::thread::id> done;
    std::atomic<int> completions = 0;
    session.exportAsynchronously([&] {
        // Only the first call sets the promise, as a second set_value would throw on the calling
        // thread. The counter still records extra calls for the check below.
        if (completions++ == 0) {
            done.set_value(std::this_thread::get_id());
        }
    });
    // Waits until the export is under way, so that the cancel interrupts real work. The status
    // check ends the loop if the export stops early, when progress might never reach the
    // threshold.
    while (session.progress() < 0.05f && session.status() == ExportSessionStatus::exporting) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    session.cancelExport();
    const std::thread::id worker = done.get_future().get();
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(session.status(), ExportSessionStatus::cancelled);
    EXPECT_EQ(completions, 1);
    // The pattern and the Hidden flag also catch a partial file under a longer or dotted name,
    // while the camera files in the same directory do not match.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*movie*"}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
} // namespace camdeck::media
