// SPDX-License-Identifier: GPL-3.0-or-later
#include "Probe.h"
#include "media/AssetWriter.h"
#include "media/FrameScaler.h"
#include "media/SampleEntryBoxes.h"

#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace camdeck::media {
namespace {

using testing::probeVideo;

// Writes short movies with AssetWriter and checks them from outside, with ffprobe, the box walker
// or the sample entry parser. The usual path is settings, startWriting, append with a time for
// each picture, finishWriting, and only then status(), because the end is reported through a
// callback. greyFrame supplies flat full-range pictures, and finishAndWait turns the callback into
// a blocking call. Other tests let the writer ask for pictures, or make it fail or be cancelled;
// there the status and the presence of the file must agree.
FramePtr greyFrame(int width, int height, std::uint8_t luma) {
    FramePtr frame = makePictureFrame(width, height, AV_PIX_FMT_YUVJ420P, true);
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma planes are half as wide and half as high in this format, 160 x 120 for a 320 x
        // 240 picture. Sizes must be even, or the last chroma row and column stay unfilled.
        const int h = plane == 0 ? height : height / 2;
        for (int y = 0; y < h; ++y) {
            // Row by row, because linesize may be larger than the visible width. Chroma 128 is
            // neutral, which makes the picture grey.
            std::memset(frame->data[plane] + y * frame->linesize[plane], plane == 0 ? luma : 128,
                        plane == 0 ? width : width / 2);
        }
    }
    return frame;
}

// The callback refers to the promise on this stack frame, so the function may not return before it
// has run. There is no timeout: a writer that never calls back hangs the test, and one that calls
// back twice makes set_value throw.
void finishAndWait(AssetWriter& writer) {
    std::promise<void> done;
    writer.finishWriting([&] { done.set_value(); });
    done.get_future().wait();
}

// codec, tag and fullRange go into the settings; the expected fields are what ffprobe must report
// for them.
struct WriterCase {
    const char* name;
    VideoCodec codec;
    const char* tag;
    const char* expectedCodec;
    const char* expectedTag;
    bool fullRange;
    const char* expectedRange;
};

class AssetWriterOutput : public ::testing::TestWithParam<WriterCase> {};

TEST_P(AssetWriterOutput, WritesTheTrackOtherReadersSee) {
    const WriterCase& c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.mp4").toStdString();
    VideoOutputSettings settings;
    settings.codec = c.codec;
    settings.width = 160;
    settings.height = 120;
    settings.averageBitRate = 500'000;
    settings.codecTag = c.tag;
    settings.fullRange = c.fullRange;
    settings.pixelAspectRatio = PixelAspectRatio{4, 3};
    settings.timeScale = 10000;
    settings.expectedFrameRate = 36;
    AssetWriter writer(path, settings);
    ASSERT_TRUE(writer.startWriting()) << writer.error();
    // Frames of another size and range than the output's are converted on the way in.
    FramePtr frame = greyFrame(320, 240, 128);
    for (int i = 0; i < 36; ++i) {
        // 278 ticks of 1/10000 s is 1/36 s rounded, matching expectedFrameRate. The same picture
        // is appended each time and only its time moves on.
        ASSERT_TRUE(writer.append(frame.get(), MediaTime(i * 278, 10000)));
    }
    finishAndWait(writer);
    ASSERT_EQ(writer.status(), AssetWriterStatus::completed) << writer.error();

    const auto probed = probeVideo(QString::fromStdString(path));
    ASSERT_TRUE(probed.ok);
    EXPECT_EQ(probed.codecName, c.expectedCodec);
    EXPECT_EQ(probed.codecTag, c.expectedTag);
    EXPECT_EQ(probed.width, 160);
    EXPECT_EQ(probed.height, 120);
    EXPECT_EQ(probed.colorRange, c.expectedRange);
    EXPECT_EQ(probed.sampleAspectRatio, "4:3");
    EXPECT_EQ(probed.frames, 36);
}

// greyFrame's pictures are full range, so the limited-range case is the one where the range has to
// be converted as well as the size. The last argument names each test after its case; gtest
// accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Codecs, AssetWriterOutput,
    ::testing::Values(WriterCase{"hevcFullRange", VideoCodec::hevc, "hvc1", "hevc", "hvc1", true, "pc"},
                      WriterCase{"hevcLimitedRange", VideoCodec::hevc, "hvc1", "hevc", "hvc1", false, "tv"},
                      WriterCase{"h264", VideoCodec::h264, "", "h264", "avc1", true, "pc"}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct IndexCase {
    const char* name;
    int frames;
    int keyFrameInterval; // 1: every picture a key frame; 0: the encoder's B-frames, with display offsets
};

class AssetWriterIndex : public ::testing::TestWithParam<IndexCase> {};

// Small H.264 pictures in a movie laid out for `frameCount` frames, its index in front.
VideoOutputSettings indexedInFront(std::int64_t frameCount) {
    // frameCount is a promise about how many pictures will follow, and the index's room depends on
    // it. The tests below keep it in one case and break it in another.
    VideoOutputSettings settings;
    settings.codec = VideoCodec::h264;
    settings.width = 128;
    settings.height = 96;
    settings.fastStart = true;
    settings.frameCount = frameCount;
    return settings;
}

// A movie whose frame count is known keeps the index's room in front of the pictures: whatever the
// length, every picture a key frame or reordered, each picture of another duration (the index's
// largest form), the index fits there and the movie plays from its start.
TEST_P(AssetWriterIndex, KnownFrameCountPutsTheIndexInFrontOfThePictures) {
    const IndexCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("out.mp4");
    VideoOutputSettings settings = indexedInFront(c.frames);
    settings.crf = 30;
    settings.encoderPreset = "veryfast";
    settings.timeScale = 10000;
    settings.keyFrameInterval = c.keyFrameInterval;
    AssetWriter writer(path.toStdString(), settings);
    ASSERT_TRUE(writer.startWriting()) << writer.error();
    std::int64_t time = 0;
    for (int i = 0; i < c.frames; ++i) {
        // Brightness runs from 40 to 189 and starts again, so neighbouring pictures differ and the
        // value fits in a byte.
        FramePtr frame = greyFrame(128, 96, std::uint8_t(40 + i % 150));
        // Gives 250 to 310 ticks: 250, 287, 263 and so on. Neighbours are never equal, since 37 is
        // not a multiple of 61. MP4 stores runs of equal durations as one entry, so equal
        // neighbours would shrink the index and make the test easier.
        const std::int64_t duration = 250 + (i * 37) % 61;
        // Each picture starts where the one before it ended, so after the loop time is the movie's
        // whole length, which the duration check below relies on.
        ASSERT_TRUE(writer.append(frame.get(), MediaTime(time, 10000), {}, MediaTime(duration, 10000)));
        time += duration;
    }
    finishAndWait(writer);
    ASSERT_EQ(writer.status(), AssetWriterStatus::completed) << writer.error();
    const QStringList boxes = testing::topLevelBoxes(path);
    // Needed before the comparison: indexOf gives -1 for a missing box, and a missing 'moov' would
    // then pass as being in front.
    ASSERT_TRUE(boxes.contains("moov")) << boxes.join(' ').toStdString();
    EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat")) << boxes.join(' ').toStdString();
    const auto probed = probeVideo(path);
    EXPECT_EQ(probed.frames, c.frames);
    EXPECT_NEAR(probed.duration, double(time) / 10000, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Lengths, AssetWriterIndex,
                         ::testing::Values(IndexCase{"oneFrame", 1, 0}, IndexCase{"reordered", 500, 0},
                                           IndexCase{"allKeyFrames", 500, 1}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(AssetWriter, MoreFramesThanTheIndexWasLaidOutForFailAndLeaveNoFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.mp4").toStdString();
    AssetWriter writer(path, indexedInFront(5));
    ASSERT_TRUE(writer.startWriting()) << writer.error();
    FramePtr frame = greyFrame(128, 96, 60);
    for (int i = 0; i < 8; ++i) {
        // The result is not checked, because the test does not fix which call notices the overflow
        // of 8 pictures into room for 5; only the final state counts.
        writer.append(frame.get(), MediaTime(i, 30));
    }
    // A failed writer must still run the completion callback, or this would wait forever.
    finishAndWait(writer);
    EXPECT_EQ(writer.status(), AssetWriterStatus::failed);
    EXPECT_FALSE(writer.error().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(AssetWriter, ReadinessCallbackFeedsUntilMarkedFinished) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("fed.mp4").toStdString();
    VideoOutputSettings settings;
    settings.width = 128;
    settings.height = 96;
    settings.averageBitRate = 300'000;
    settings.codecTag = "hvc1";
    AssetWriter writer(path, settings, 2);
    ASSERT_TRUE(writer.startWriting());
    FramePtr frame = greyFrame(128, 96, 60);
    // Atomic, as the block that counts may run on another thread than the test.
    std::atomic<int> appended = 0;
    std::promise<void> done;
    writer.requestMediaDataWhenReady({}, [&] {
        // Each call appends until the writer has no room and then returns; the writer has to call
        // again once there is room, or the test never gets to its end.
        while (writer.isReadyForMoreMediaData()) {
            // Checked before appending, so pictures 0 to 19 go in and no more. The return matters:
            // after markAsFinished nothing further may be appended.
            if (appended == 20) {
                writer.markAsFinished();
                writer.finishWriting([&] { done.set_value(); });
                return;
            }
            writer.append(frame.get(), MediaTime(appended++, 30));
        }
    });
    done.get_future().wait();
    EXPECT_EQ(writer.status(), AssetWriterStatus::completed);
    EXPECT_EQ(probeVideo(QString::fromStdString(path)).frames, 20);
}

TEST(AssetWriter, UnwritableDestinationFailsWithAnError) {
    VideoOutputSettings settings;
    settings.width = 128;
    settings.height = 96;
    AssetWriter writer("/nonexistent-folder/out.mp4", settings);
    EXPECT_FALSE(writer.startWriting());
    EXPECT_EQ(writer.status(), AssetWriterStatus::failed);
    EXPECT_FALSE(writer.error().empty());
    FramePtr frame = greyFrame(128, 96, 60);
    // After a failed start the later calls must still be harmless: append refuses the picture and
    // finishWriting still reports back.
    EXPECT_FALSE(writer.append(frame.get(), MediaTime::zero()));
    bool called = false;
    writer.finishWriting([&] { called = true; });
    // Read straight after the call and without waiting, so on a failed writer the callback has to
    // run before finishWriting returns.
    EXPECT_TRUE(called);
}

TEST(AssetWriter, CancelRemovesThePartialFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("cancelled.mp4").toStdString();
    VideoOutputSettings settings;
    settings.width = 128;
    settings.height = 96;
    AssetWriter writer(path, settings);
    ASSERT_TRUE(writer.startWriting());
    FramePtr frame = greyFrame(128, 96, 60);
    writer.append(frame.get(), MediaTime::zero());
    writer.cancelWriting();
    EXPECT_EQ(writer.status(), AssetWriterStatus::cancelled);
    // No wait here either: the file must be gone by the time cancelWriting returns.
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace camdeck::media

namespace camdeck::media {
namespace {

TEST(AssetWriter, KeepsTheCleanApertureOfTheSource) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("clap.mp4").toStdString();
    VideoOutputSettings settings;
    settings.width = 160;
    settings.height = 120;
    settings.codecTag = "hvc1";
    // Offsets that are a half and a negative number test both the fraction and the sign on the way
    // into the file and back.
    settings.cleanAperture = CleanAperture{150, 110, 0.5, -2};
    settings.pixelAspectRatio = PixelAspectRatio{1, 1};
    AssetWriter writer(path, settings);
    ASSERT_TRUE(writer.startWriting());
    FramePtr frame = greyFrame(160, 120, 90);
    for (int i = 0; i < 5; ++i) {
        writer.append(frame.get(), MediaTime(i, 30));
    }
    finishAndWait(writer);
    ASSERT_EQ(writer.status(), AssetWriterStatus::completed) << writer.error();
    // Read with our own parser, since probeVideo does not report the clean aperture.
    const std::vector<SampleEntryFacts> facts = readSampleEntryFacts(path);
    ASSERT_EQ(facts.size(), 1u);
    EXPECT_EQ(facts[0].cleanAperture, (CleanAperture{150, 110, 0.5, -2}));
    EXPECT_EQ(facts[0].pixelAspectRatio, (PixelAspectRatio{1, 1}));
    EXPECT_EQ(testing::probeVideo(QString::fromStdString(path)).frames, 5); // still a sound file
}

} // namespace
} // namespace camdeck::media

namespace camdeck::media {
namespace {

// A queue that is shut down never runs what it was handed; the writer must still end.
TEST(AssetWriter, EndsEvenWhenTheFeedingQueueNeverRunsTheBlock) {
    QTemporaryDir dir;
    VideoOutputSettings settings;
    settings.width = 128;
    settings.height = 96;
    // Declared outside the writer's scope, so that the blocks outlive the writer and can be run
    // after it is gone.
    std::vector<std::function<void()>> dropped;
    std::mutex droppedMutex;
    {
        AssetWriter writer(dir.filePath("dropped.mp4").toStdString(), settings);
        ASSERT_TRUE(writer.startWriting());
        writer.requestMediaDataWhenReady(
            [&](std::function<void()> block) {
                // The writer may hand over the block from its own thread while the test looks at
                // the list.
                std::lock_guard lock(droppedMutex);
                dropped.push_back(std::move(block));
            },
            [] {});
        const auto posted = [&] {
            std::lock_guard lock(droppedMutex);
            return !dropped.empty();
        };
        // Waits for about a second at least, in steps of 2 ms. If no block comes, the loop gives
        // up and the size check below fails instead of the test hanging.
        for (int i = 0; i < 500 && !posted(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        writer.cancelWriting();
    } // joins the feeding thread
    std::lock_guard lock(droppedMutex);
    // Exactly one: while a block is waiting to run, the writer may not hand over another.
    EXPECT_EQ(dropped.size(), 1u);
    for (auto& block : dropped) {
        block(); // a late run touches nothing of the writer
    }
}

// A cancel that comes while the encoder is finishing the file (draining, writing the index, adding the
// clean aperture) wins: the writer never reports "completed" after it, and leaves no file. Repeated,
// since the old writer lost this race most of the time but not always.
TEST(AssetWriter, ACancelWhileTheFileIsFinishedIsNeverReportedAsCompleted) {
    int cancelsWhileFinishing = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QTemporaryDir dir;
        const std::string path = dir.filePath("out.mp4").toStdString();
        VideoOutputSettings settings;
        settings.codec = VideoCodec::hevc;
        settings.width = 320;
        settings.height = 240;
        settings.averageBitRate = 500'000;
        settings.codecTag = "hvc1";
        settings.cleanAperture = CleanAperture{316, 236, 0, 0};
        settings.timeScale = 30;
        AssetWriter writer(path, settings);
        ASSERT_TRUE(writer.startWriting()) << writer.error();
        constexpr int frames = 30;
        for (int i = 0; i < frames; ++i) {
            // Brightness goes from 16 to 190 over the 30 pictures, within a byte.
            FramePtr frame = greyFrame(320, 240, static_cast<std::uint8_t>(16 + 6 * i));
            ASSERT_TRUE(writer.append(frame.get(), MediaTime(i, 30)));
        }
        std::promise<AssetWriterStatus> reported;
        // Keeps the status as the callback saw it, which may differ from the one read after the
        // cancel; both are compared below.
        writer.finishWriting([&] { reported.set_value(writer.status()); });
        // Every frame handed to the encoder: it is finishing the file now.
        for (int i = 0; i < 5000 && writer.framesWritten() < frames; ++i) {
            // After 5000 steps of 200 microseconds, a second or more, the test cancels anyway. The
            // short step lets the cancel come soon after the last picture, while the file is still
            // being finished.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        writer.cancelWriting();
        // Waits for the callback, so a cancelled writer has to report its end too.
        const AssetWriterStatus atCompletion = reported.get_future().get();
        // Either the file was complete before the cancel (then it stays, and says so), or the cancel
        // won: then nothing may say "completed", and the file is gone.
        if (writer.status() == AssetWriterStatus::completed) {
            EXPECT_TRUE(std::filesystem::exists(path)) << "completed, but the cancel removed the file";
            EXPECT_EQ(atCompletion, AssetWriterStatus::completed);
        } else {
            ++cancelsWhileFinishing;
            EXPECT_EQ(writer.status(), AssetWriterStatus::cancelled);
            EXPECT_NE(atCompletion, AssetWriterStatus::completed);
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
    // If the cancel came too late in all eight rounds, the cancelled branch was never checked, and
    // the test must not pass on that.
    EXPECT_GT(cancelsWhileFinishing, 0); // the race was run at least once
}

} // namespace
} // namespace camdeck::media
