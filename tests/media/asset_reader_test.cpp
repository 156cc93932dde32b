// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fixtures.h"
#include "media/AssetReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

using testing::cutOff;
using testing::makeCameraFile;

// Reads small generated camera files through AssetReader: whole, from a chosen time, empty, and
// cut short. The tests make a file in the fixture's temporary folder, get a reader from readerFor,
// call startReading and then take frames until copyNextFrame returns nothing. That end looks the
// same after the last frame and after an error, so status() is checked afterwards to tell them
// apart.
class AssetReaderTest : public ::testing::Test {
protected:
    AssetReader readerFor(const QString& name) {
        const Asset asset = Asset::open(dir.filePath(name).toStdString());
        // A file without video tracks still gets a reader, with track 1 as a placeholder, so that
        // the failure shows in startReading and front() is not called on an empty list.
        const int trackID = asset.videoTracks().empty() ? 1 : asset.videoTracks().front().trackID;
        return AssetReader(asset, trackID);
    }
    QTemporaryDir dir;
};

TEST_F(AssetReaderTest, ReadsEveryFrameInOrderThenCompletes) {
    ASSERT_TRUE(makeCameraFile(dir.filePath("cam.mp4"), 64, 48, 1.0, 100));
    AssetReader reader = readerFor("cam.mp4");
    ASSERT_TRUE(reader.startReading());
    int frames = 0;
    MediaTime last = MediaTime::invalid();
    while (auto frame = reader.copyNextFrame()) {
        ASSERT_TRUE(frame->hasPicture());
        EXPECT_EQ(frame->picture->format, AV_PIX_FMT_YUVJ420P); // the decoder's own, full-range format
        EXPECT_GT(frame->time, last);
        last = frame->time;
        ++frames;
    }
    EXPECT_EQ(frames, 36);
    EXPECT_EQ(reader.status(), AssetReaderStatus::completed);
}

TEST_F(AssetReaderTest, RestartsWithinTheTrackAtTheFrameOnScreen) {
    ASSERT_TRUE(makeCameraFile(dir.filePath("cam.mp4"), 64, 48, 1.0, 100));
    AssetReader reader = readerFor("cam.mp4");
    ASSERT_TRUE(reader.startReading());
    ASSERT_TRUE(reader.copyNextFrame());
    // 101/36 s less 2 s is 29/36 s, about 0.8056 s: frame 29 counted from 0.
    const MediaTime from = MediaTime::fromSeconds(101.0 / 36, 10000) - MediaTime(2, 1); // frame 29's start
    // One second from there reaches past the track's end, so the reader must stop at the last
    // frame: 29 to 35, seven frames.
    reader.setTimeRange({from, MediaTime(1, 1)});
    ASSERT_TRUE(reader.startReading());
    int frames = 0;
    std::optional<DecodedFrame> first;
    while (auto frame = reader.copyNextFrame()) {
        if (!first) {
            first = frame;
        }
        ++frames;
    }
    ASSERT_TRUE(first);
    // The start time is rounded to 1/10000 s, so the test asks whether the frame covers it, not
    // whether the times are equal.
    EXPECT_TRUE(first->covers(from)) << first->time.toString();
    EXPECT_EQ(frames, 36 - 29);
    EXPECT_EQ(reader.status(), AssetReaderStatus::completed);
}

TEST_F(AssetReaderTest, ZeroByteFileCannotStart) {
    QFile empty(dir.filePath("empty.mp4"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    AssetReader reader = readerFor("empty.mp4");
    EXPECT_FALSE(reader.startReading());
    EXPECT_EQ(reader.status(), AssetReaderStatus::failed);
    EXPECT_FALSE(reader.copyNextFrame());
}

// The index survived (it comes first) but the media data stops early: frames, then a failed status.
TEST_F(AssetReaderTest, DataCutOffEndsInFailure) {
    ASSERT_TRUE(
        makeCameraFile(dir.filePath("cut.mp4"), 320, 240, 2.0, 100, {.indexFirst = true, .noisy = true}));
    ASSERT_TRUE(cutOff(dir.filePath("cut.mp4"), 0.5));
    AssetReader reader = readerFor("cut.mp4");
    ASSERT_TRUE(reader.startReading());
    int frames = 0;
    while (reader.copyNextFrame()) {
        ++frames;
    }
    EXPECT_GT(frames, 0);
    // The uncut file would give 72 frames, twice the 36 of the 1.0 file above.
    EXPECT_LT(frames, 72);
    EXPECT_EQ(reader.status(), AssetReaderStatus::failed);
    EXPECT_FALSE(reader.error().empty());
}

} // namespace
} // namespace camdeck::media
