// SPDX-License-Identifier: GPL-3.0-or-later
// The export shows, at every output time (30 per second), the camera frame on screen at that time,
// even though the car records about 36 frames per second with uneven durations.

#include "make-footage/CameraFile.h"
#include "make-footage/FrameCode.h"
#include "media/AssetReader.h"
#include "media/ExportSession.h"

#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

TEST(ExportTiming, EachOutputFrameShowsTheCameraFrameOnScreenAtItsTime) {
    QTemporaryDir dir;
    footage::CameraFileRecipe recipe;
    recipe.width = 320;
    recipe.height = 240;
    recipe.durationSeconds = 2.0;
    const QString source = dir.filePath("front.mp4");
    ASSERT_TRUE(footage::writeCameraFile(source, recipe).ok);

    Composition composition;
    CompositionTrack* track = composition.addMutableTrack(1);
    const Asset asset = Asset::open(source.toStdString());
    ASSERT_FALSE(asset.videoTracks().empty());
    const AssetTrack sourceTrack = asset.videoTracks().front();
    ASSERT_FALSE(
        track->insertTimeRange(sourceTrack.timeRange, asset, sourceTrack.trackID, MediaTime::zero()));
    VideoCompositionInstruction instruction{{MediaTime::zero(), composition.duration()}, {0, 0, 0, 1}, {}};
    instruction.layerInstructions.push_back({1, LayerTransform::scale(4, 4)}); // fills the top-left tile

    ExportSession session(std::move(composition), "1280x960");
    session.setVideoComposition({{2560, 1920}, MediaTime(1, 30), {instruction}, {}});
    const std::string output = dir.filePath("movie.mp4").toStdString();
    session.setOutputPath(output);
    std::promise<void> done;
    session.exportAsynchronously([&] { done.set_value(); });
    done.get_future().wait();
    ASSERT_EQ(session.status(), ExportSessionStatus::completed) << session.error();

    const Asset movie = Asset::open(output);
    AssetReader reader(movie, movie.videoTracks().front().trackID);
    ASSERT_TRUE(reader.startReading());
    int n = 0;
    while (auto frame = reader.copyNextFrame()) {
        // The frame on screen at n/30 s: the last one due at or before it at 36 a second. Where both
        // rates meet (every 1/6 s) that frame's stored start is a fraction of a tick late (1667 ticks
        // for 1/6 s) and is still the one shown.
        const int expected = n * 36 / 30;
        const AVFrame& picture = *frame->picture;
        EXPECT_EQ(footage::decodeFrameIndex(picture.data[0], 640, 480, picture.linesize[0]), expected)
            << "output frame " << n;
        ++n;
    }
    EXPECT_EQ(n, 60);
}

} // namespace
} // namespace camdeck::media
