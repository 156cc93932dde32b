// SPDX-License-Identifier: GPL-3.0-or-later
// Telemetry kept through writing: each picture the writer encodes carries the message it was handed
// with, whatever order the encoder puts pictures in; an in-place re-encode keeps a video's telemetry
// byte for byte.
#include "TelemetryFixture.h"
#include "make-footage/FootageMaker.h"
#include "media/AssetWriter.h"
#include "media/FrameScaler.h"
#include "telemetry/FileTelemetry.h"
#include "telemetry/SeiWriter.h"
#include "telemetry/TelemetryPayloads.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <bit>
#include <future>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

using namespace camdeck;
using namespace camdeck::telemetry;

namespace {

// Frame i's message: its number in the sequence and the speed, except every fifth frame, which
// carries none, and frame 3, whose message is empty (a payload of four bytes, shorter than the
// 16-byte identifier decoders expect) and frame 7, whose zeros need emulation prevention.
std::vector<std::uint8_t> payloadOfFrame(int i) {
    // An empty vector means no message at all, for frames 0, 5, 10 and so on. That differs from
    // frame 3, which has a message without fields.
    if (i % 5 == 0)
        return {};
    TelemetryValues values;
    if (i == 7) {
        // Stored with the lowest byte first, this double is 00 00 01 00 00 00 F0 3F. Its first
        // three bytes look like a start code, so the writer must escape them.
        values.linearAccelerationMps2X = std::bit_cast<double>(0x3FF0000000010000ULL); // 00 00 01 ...
    } else if (i != 3) {
        // The number and the speed both depend on i, so a message that lands on the wrong picture
        // is noticed: frame 1 carries 1001 and 1.5.
        values.frameSeqNo = std::uint64_t(1000 + i);
        values.vehicleSpeedMps = float(i) * 1.5f;
    }
    return telemetryPayload(encodeTelemetryMessage(values));
}

// Turns the completion callback into a blocking wait, so the file is finished before the caller
// reads it. There is no timeout: the wait lasts until the callback runs.
void finishAndWait(media::AssetWriter& writer) {
    std::promise<void> done;
    writer.finishWriting([&] { done.set_value(); });
    done.get_future().wait();
}

class WriterTelemetry : public ::testing::TestWithParam<media::VideoCodec> {};

// Appends 40 pictures in display order and expects picture i of the finished file to have the time
// and the payload of picture i, even though the encoder may store them in another order.
TEST_P(WriterTelemetry, EachPictureCarriesTheMessageItWasAppendedWith) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/out.mp4").toStdString();
    media::VideoOutputSettings settings;
    settings.codec = GetParam();
    settings.width = 64;
    settings.height = 48;
    settings.crf = 30;
    // One frame lasts 278 ticks, because 10000 / 36 is about 277.8.
    settings.timeScale = 10000;
    settings.expectedFrameRate = 36;
    settings.encoderThreads = 1;
    settings.codecTag = settings.codec == media::VideoCodec::hevc ? "hvc1" : "";
    media::AssetWriter writer(path, settings);
    ASSERT_TRUE(writer.startWriting()) << writer.error();
    constexpr int frames = 40;
    for (int i = 0; i < frames; ++i) {
        // Each pass makes a new picture, so drawing the next stripes cannot alter one that the
        // encoder may still hold for reordering.
        media::FramePtr picture = media::makePictureFrame(64, 48, AV_PIX_FMT_YUV420P, true);
        ASSERT_TRUE(picture);
        // The stripes are four pixels wide, alternate between 0 and 200 and move three pixels per
        // frame. Rows are addressed through linesize, which may be larger than the width.
        for (int y = 0; y < 48; ++y) // moving stripes, so the encoder codes B pictures
            for (int x = 0; x < 64; ++x)
                picture->data[0][y * picture->linesize[0] + x] = std::uint8_t(((x + 3 * i) / 4 % 2) * 200);
        ASSERT_TRUE(writer.append(picture.get(), media::MediaTime{i * 278, 10000}, {payloadOfFrame(i)}));
    }
    // Pictures still waiting in the encoder reach the file only when writing finishes, so this has
    // to come before any reading.
    finishAndWait(writer);
    ASSERT_EQ(writer.status(), media::AssetWriterStatus::completed) << writer.error();

    const FileTelemetryPayloads read = readFileTelemetryPayloads(path);
    ASSERT_EQ(read.frames.size(), std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(read.frames[i].time, (media::MediaTime{i * 278, 10000})) << i;
        // Frames appended without a message must come back with an empty payload, which also
        // catches a message that slipped to its neighbour.
        EXPECT_EQ(read.frames[i].payload, payloadOfFrame(i)) << "frame " << i;
    }
    const FileTelemetry values = readFileTelemetry(path);
    ASSERT_EQ(values.frames.size(), std::size_t(frames));
    EXPECT_EQ(values.frames[1].values->frameSeqNo, 1001u);
    // An empty message still counts as telemetry and decodes to default values, while frame 5 has
    // no values at all.
    EXPECT_EQ(values.frames[3].values, TelemetryValues{});
    EXPECT_FALSE(values.frames[5].values);
}

INSTANTIATE_TEST_SUITE_P(Codecs, WriterTelemetry,
                         ::testing::Values(media::VideoCodec::h264, media::VideoCodec::hevc),
                         [](const auto& tested) {
                             return tested.param == media::VideoCodec::hevc ? "hevc" : "h264";
                         });

// Runs the program, waits up to two minutes and returns its standard output; the exit status is
// stored only if a pointer is given.
QByteArray runCli(const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(CAMDECK_CLI_PATH, arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

// The name becomes the suffix of the test's name, so it may hold only letters and digits.
struct ReencodeCase {
    const char* name;
    bool sixCameras;
};

class InPlaceReencode : public ::testing::TestWithParam<ReencodeCase> {};

// Exports the CSV, transcodes both videos where they lie, and exports again. Equal text means that
// the values, their times and the choice of camera per minute all survived.
TEST_P(InPlaceReencode, TelemetryCsvIsTheSameByteForByte) {
    QTemporaryDir dir;
    footage::TreeRecipe recipe;
    recipe.root = dir.path();
    recipe.width = 160;
    recipe.height = 120;
    // The pillar cameras raise the number of files per minute from four to six.
    recipe.pillarCameras = GetParam().sixCameras;
    footage::EventRecipe drive;
    drive.recording.start = QDateTime(QDate(2024, 5, 11), QTime(12, 3, 27));
    drive.recording.minutes = 2;
    drive.recording.minuteSeconds = 1.5;
    drive.recording.lastMinuteSeconds = 1.0;
    // The second minute's front file carries none: its values come from the next camera.
    drive.recording.telemetry = footage::DriveTelemetryRecipe{40.0, {{1, footage::kFrontCamera}}};
    footage::EventRecipe quiet;
    quiet.recording.start = QDateTime(QDate(2024, 5, 12), QTime(9, 0, 0));
    quiet.recording.minuteSeconds = 1.0;
    quiet.recording.lastMinuteSeconds = 1.0;
    // The order matters: eventFolders[0] is the drive and eventFolders[1] the quiet event.
    recipe.events = {drive, quiet};
    const footage::TreeResult tree = footage::buildTeslaCamTree(recipe);
    ASSERT_TRUE(tree.ok) << tree.error.toStdString();

    int status = -1;
    // This has to run before the transcode, which replaces the files it reads.
    const QByteArray before = runCli({"telemetry", tree.teslaCam, "--video", tree.eventFolders[0]}, &status);
    ASSERT_EQ(status, 0);
    for (const QString& video : tree.eventFolders) {
        runCli({"transcode", tree.teslaCam, "--video", video}, &status);
        ASSERT_EQ(status, 0) << video.toStdString();
    }
    EXPECT_EQ(runCli({"telemetry", tree.teslaCam, "--video", tree.eventFolders[0]}, &status), before);
    EXPECT_EQ(status, 0);

    // The files are counted so that a folder without videos cannot pass by skipping the loop.
    int files = 0;
    for (QDirIterator it(tree.eventFolders[1], {"*.mp4"}); it.hasNext(); ++files) {
        const FileTelemetryPayloads read = readFileTelemetryPayloads(it.next().toStdString());
        // The pictures must still be listed, so that the missing telemetry is not merely the
        // result of an unreadable file.
        EXPECT_FALSE(read.frames.empty());
        EXPECT_FALSE(read.hasTelemetry) << "footage without telemetry gets none";
    }
    EXPECT_EQ(files, GetParam().sixCameras ? 6 : 4);
    runCli({"telemetry", tree.teslaCam, "--video", tree.eventFolders[1]}, &status);
    EXPECT_EQ(status, 1);
}

INSTANTIATE_TEST_SUITE_P(Cameras, InPlaceReencode,
                         ::testing::Values(ReencodeCase{"four", false}, ReencodeCase{"six", true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
