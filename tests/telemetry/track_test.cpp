// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryFixture.h"
#include "make-footage/DriveScript.h"
#include "telemetry/TelemetryCache.h"
#include "telemetry/VideoTelemetry.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace camdeck;
using namespace camdeck::telemetry;
using namespace camdeck::telemetry::testing;

namespace {

// Checks telemetry at three levels: the frames of one file, the track that joins a video's
// minutes, and the cache between them. telemetryMinutes lists the files of each minute, and
// buildVideoTelemetry reads them through the cache, choosing one camera per minute. The track is
// then queried by time or visited frame by frame. Expected values come from
// footage::driveValuesAt. Tests that damage or replace a file do so on a copy in a temporary
// folder, because the footage is shared.
std::vector<TelemetryMinute> driveMinutes() {
    const MinuteList list{{QDateTime(QDate(2024, 5, 11), QTime(12, 3, 27)),
                           QDateTime(QDate(2024, 5, 11), QTime(12, 4, 27)),
                           QDateTime(QDate(2024, 5, 11), QTime(12, 5, 27))},
                          secondsFormatIndex};
    return telemetryMinutes(telemetryFootage().driveFolder(), list);
}

QString driveFile(int minute, const char* camera) {
    // The minute, counted from 0, is added to 12:03, so minute 1 of the front camera ends in
    // "/2024-05-11_12-04-27-front.mp4".
    return telemetryFootage().driveFolder() +
           QDateTime(QDate(2024, 5, 11), QTime(12, 3 + minute, 27)).toString("/yyyy-MM-dd_HH-mm-ss-") +
           camera + ".mp4";
}

// A copy of `source` with the 32-bit numbers at `patches` (byte offsets after the named box type, which
// is looked up from the end, where the index lies) replaced.
struct Patch {
    const char* box;
    int offset;
    quint32 value;
};
QString patchedCopy(const QTemporaryDir& dir, const QString& source, const std::vector<Patch>& patches) {
    QFile in(source);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    for (const Patch& patch : patches) {
        // The offset counts from the first letter of the box name, whose own four bytes are
        // included. For stts, 12 skips the name, the version and flags, and the entry count. The
        // name must occur in the source.
        const qsizetype at = bytes.lastIndexOf(patch.box) + patch.offset;
        // Numbers in MP4 boxes are stored with the highest byte first.
        qToBigEndian(patch.value, bytes.data() + at);
    }
    // The name is fixed, so a second call with the same folder replaces the first copy.
    const QString path = dir.filePath("patched.mp4");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size());
    return path;
}

} // namespace

TEST(FileTelemetry, EveryFrameCarriesTheDrivesValuesAtItsTime) {
    // If the footage could not be made, this stops the test with the maker's own error before any
    // file is read.
    ASSERT_TRUE(telemetryFootage().tree.ok) << telemetryFootage().tree.error.toStdString();
    const FileTelemetry file = readFileTelemetry(driveFile(0, "front").toStdString());
    ASSERT_TRUE(file.hasTelemetry);
    ASSERT_EQ(file.frames.size(), std::size_t(framesPerMinute));
    for (std::size_t i = 0; i < file.frames.size(); ++i) {
        const TelemetryFrame& frame = file.frames[i];
        ASSERT_TRUE(frame.values) << i;
        // The script is asked for the frame's own time within the drive, and the index doubles as
        // the frame number.
        EXPECT_EQ(*frame.values, footage::driveValuesAt(driveStart + frame.time.seconds(), i)) << i;
        if (i > 0) {
            EXPECT_GT(frame.time, file.frames[i - 1].time);
        }
    }
}

TEST(FileTelemetry, FilesWithoutTelemetryKeepTheirFrameTimes) {
    // The front file of the second minute is the one without telemetry. Its frames are still
    // listed, with their times.
    const FileTelemetry quiet = readFileTelemetry(driveFile(1, "front").toStdString());
    EXPECT_FALSE(quiet.hasTelemetry);
    EXPECT_EQ(quiet.frames.size(), std::size_t(framesPerMinute));
    // A missing file gives an empty result.
    EXPECT_TRUE(readFileTelemetry("/nonexistent/file.mp4").frames.empty());
    // A stub of a few hundred bytes, as found on real drives.
    QTemporaryDir dir;
    const QString stub = dir.path() + "/stub.mp4";
    ASSERT_TRUE(QFile::copy(driveFile(0, "front"), stub));
    ASSERT_TRUE(footage::truncateFile(stub, 300));
    EXPECT_FALSE(readFileTelemetry(stub.toStdString()).hasTelemetry);
}

// The counts in a file's index are claims: a frame count of 1.6e9 in a small file neither reserves
// memory for it nor stops the reading.
TEST(FileTelemetry, AFrameCountTheFileCannotHoldIsNotBelieved) {
    const QString source = driveFile(0, "front");
    const FileTelemetry original = readFileTelemetry(source.toStdString());
    // The second count is the largest that fits in 32 bits.
    for (const quint32 count : {1'600'000'000u, 0xFFFFFFFFu}) {
        QTemporaryDir dir;
        // stts: version and flags, entry count, then the first entry's sample count.
        const FileTelemetry read =
            readFileTelemetry(patchedCopy(dir, source, {{"stts", 12, count}}).toStdString());
        ASSERT_EQ(read.frames.size(), original.frames.size()) << count;
        EXPECT_TRUE(read.hasTelemetry);
        // The last frame is compared too, which shows that the reading did not stop early or lose
        // its place.
        EXPECT_EQ(*read.frames.back().values, *original.frames.back().values);
    }
}

TEST(VideoTelemetry, MinutesSitInTheirSlotsWithAGapWhereNoFileCarriesAny) {
    TelemetryCache cache;
    const VideoTelemetry track = buildVideoTelemetry(driveMinutes(), cache);
    ASSERT_EQ(track.segments().size(), 2u);
    EXPECT_EQ(track.segments()[0].camera, Camera::front);
    EXPECT_EQ(track.segments()[1].camera, Camera::left) << "front file without telemetry: the next camera";
    // The segment is second in the list but starts after two minutes, so its start comes from the
    // minute's slot and not from its position in the list.
    EXPECT_DOUBLE_EQ(track.segments()[1].start.seconds(), 2 * minuteSeconds);

    // In the first minute, in the gap, in the third minute.
    ASSERT_TRUE(track.valuesAt(0.5));
    EXPECT_EQ(track.valuesAt(0.5)->frameSeqNo, 18u); // frame 18 starts at 0.5 s
    EXPECT_FALSE(track.valuesAt(minuteSeconds + 0.5));
    const auto third = track.valuesAt(2 * minuteSeconds + 1.0);
    ASSERT_TRUE(third);
    // One second into the third minute is frame 36 of that file; the two minutes before it count
    // in full, including the one without telemetry.
    EXPECT_EQ(third->frameSeqNo, std::uint64_t(2 * framesPerMinute + 36));
    // Only the speed is compared, so the frame number passed as 0 does not matter.
    EXPECT_FLOAT_EQ(third->vehicleSpeedMps,
                    footage::driveValuesAt(driveStart + 2 * minuteSeconds + 1.0, 0).vehicleSpeedMps);
    EXPECT_FALSE(track.valuesAt(-1));
    // At the very end, where the player stops on the last picture, the panel shows that picture's values.
    ASSERT_TRUE(track.valuesAt(3 * minuteSeconds));
    // The end time itself belongs to the last frame, but only at the end of the video; the end of
    // the first minute, checked below, already lies in the gap.
    EXPECT_EQ(track.valuesAt(3 * minuteSeconds)->frameSeqNo, std::uint64_t(3 * framesPerMinute - 1));
    EXPECT_FALSE(track.valuesAt(3 * minuteSeconds + 0.01)) << "after the end";
    EXPECT_FALSE(track.valuesAt(minuteSeconds)) << "the end of a minute followed by a gap";
    EXPECT_NEAR(track.endSeconds(), 3 * minuteSeconds, 1e-9);

    int frames = 0;
    // Starting below zero lets the first frame, at time 0, pass the strict comparison.
    double last = -1;
    track.forEachFrame([&](const TimelineFrame& frame) {
        EXPECT_GT(frame.time.seconds(), last);
        EXPECT_FALSE(frame.time.seconds() >= minuteSeconds && frame.time.seconds() < 2 * minuteSeconds);
        last = frame.time.seconds();
        ++frames;
    });
    EXPECT_EQ(frames, 2 * framesPerMinute);
}

TEST(VideoTelemetry, OneCameraOnlyWhenAsked) {
    TelemetryCache cache;
    const VideoTelemetry front = buildVideoTelemetry(driveMinutes(), cache, Camera::front);
    // Asking for one camera rules out the fallback, so the third minute, whose front file has no
    // telemetry, drops out.
    ASSERT_EQ(front.segments().size(), 1u);
    EXPECT_EQ(front.segments()[0].camera, Camera::front);
    EXPECT_EQ(buildVideoTelemetry(driveMinutes(), cache, Camera::right).segments().size(), 2u);
}

TEST(VideoTelemetry, AVideoWithoutTelemetryHasNone) {
    TelemetryCache cache;
    const MinuteList list{{QDateTime(QDate(2024, 5, 12), QTime(9, 0, 0))}, secondsFormatIndex};
    const VideoTelemetry track =
        buildVideoTelemetry(telemetryMinutes(telemetryFootage().quietFolder(), list), cache);
    EXPECT_FALSE(track.hasTelemetry());
    EXPECT_FALSE(track.valuesAt(1.0));
    // Without telemetry the end is zero, whatever the length of the recording.
    EXPECT_EQ(track.endSeconds(), 0.0);
}

// Uses a copy that can be replaced under the same path, and readCount to tell a real read from a
// cached answer.
TEST(TelemetryCache, ReadsAFileOnceUntilItChanges) {
    QTemporaryDir dir;
    const QString copy = dir.path() + "/front.mp4";
    ASSERT_TRUE(QFile::copy(driveFile(0, "front"), copy));
    // The cache may hold two files at most, which the end of the test relies on.
    TelemetryCache cache(2);
    const FileTelemetryPtr first = cache.telemetryOf(copy);
    // The same pointer must come back, not merely an equal result.
    EXPECT_EQ(cache.telemetryOf(copy), first);
    EXPECT_EQ(cache.readCount(), 1u);

    // QFile::copy does not overwrite an existing file, so the old one has to be removed first.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QFile::copy(driveFile(1, "front"), copy)); // a file of the same name without telemetry
    QFile(copy).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    EXPECT_FALSE(cache.telemetryOf(copy)->hasTelemetry);
    EXPECT_EQ(cache.readCount(), 2u);

    // Bounded: the least recently used file goes first.
    cache.telemetryOf(driveFile(0, "left_repeater"));
    // This is the third path asked for, so one entry has to go and the size stays at two.
    cache.telemetryOf(driveFile(0, "right_repeater"));
    EXPECT_EQ(cache.size(), 2u);
}
