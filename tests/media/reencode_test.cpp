// SPDX-License-Identifier: GPL-3.0-or-later
// Reader and writer together, as a re-encode to HEVC uses them: every frame, its timing, size and
// full range survive.

#include "Probe.h"
#include "make-footage/CameraFile.h"
#include "make-footage/FrameCode.h"
#include "media/AssetReader.h"
#include "media/AssetWriter.h"

#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

TEST(ReEncode, HevcCopyKeepsFramesTimingSizeAndRange) {
    QTemporaryDir dir;
    footage::CameraFileRecipe recipe;
    recipe.width = 320;
    recipe.height = 240;
    recipe.durationSeconds = 1.0;
    const QString source = dir.filePath("front.mp4");
    ASSERT_TRUE(footage::writeCameraFile(source, recipe).ok);
    const Asset asset = Asset::open(source.toStdString());
    ASSERT_FALSE(asset.videoTracks().empty());
    const AssetTrack track = asset.videoTracks().front();

    // Size, range, time scale and frame rate come from the opened track and not from the recipe,
    // so the checks below also cover what was read from the source.
    VideoOutputSettings settings;
    settings.codec = VideoCodec::hevc;
    settings.width = track.naturalSize.width;
    settings.height = track.naturalSize.height;
    settings.averageBitRate = 2'000'000;
    settings.codecTag = "hvc1";
    settings.fullRange = track.formatFacts.fullRange;
    // Frame times are compared for equality at the end, so the copy counts in the source's own
    // units; a coarser scale could round the uneven times.
    settings.timeScale = track.timeRange.duration.timeScale;
    settings.expectedFrameRate = track.nominalFrameRate;
    const std::string output = dir.filePath("front-hevc.mp4").toStdString();
    AssetWriter writer(output, settings);
    ASSERT_TRUE(writer.startWriting()) << writer.error();
    AssetReader reader(asset, track.trackID);
    ASSERT_TRUE(reader.startReading());
    int frames = 0;
    while (auto frame = reader.copyNextFrame()) {
        ASSERT_TRUE(writer.append(frame->picture.get(), frame->time));
        ++frames;
    }
    // finishWriting reports through a callback, so the test blocks here before it reads the status
    // or opens the output. The wait also keeps `done` in scope until the lambda, which captures it
    // by reference, has set it.
    std::promise<void> done;
    writer.finishWriting([&] { done.set_value(); });
    done.get_future().wait();
    ASSERT_EQ(writer.status(), AssetWriterStatus::completed) << writer.error();

    const auto probed = testing::probeVideo(QString::fromStdString(output));
    EXPECT_EQ(probed.codecName, "hevc");
    EXPECT_EQ(probed.codecTag, "hvc1");
    EXPECT_EQ(probed.width, 320);
    EXPECT_EQ(probed.height, 240);
    EXPECT_EQ(probed.colorRange, "pc");
    EXPECT_EQ(probed.frames, footage::frameCountOf(recipe));
    // `frames` is what the reader handed over and the probed number is what reached the file, so a
    // mismatch shows which half lost pictures.
    EXPECT_EQ(frames, footage::frameCountOf(recipe));

    // The uneven frame times of the source come through unchanged.
    const Asset copy = Asset::open(output);
    AssetReader check(copy, copy.videoTracks().front().trackID);
    ASSERT_TRUE(check.startReading());
    for (int i = 0; auto frame = check.copyNextFrame(); ++i) {
        EXPECT_EQ(frame->time, MediaTime(footage::framePts(recipe, i), 10000)) << "frame " << i;
        // The index is read back from the picture itself, so a repeated or swapped picture fails
        // even where its time is right. The stride is passed along because rows may be padded.
        EXPECT_EQ(footage::decodeFrameIndex(frame->picture->data[0], 320, 240, frame->picture->linesize[0]),
                  i);
    }
}

} // namespace
} // namespace camdeck::media
