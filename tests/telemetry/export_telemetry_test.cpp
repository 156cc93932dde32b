// SPDX-License-Identifier: GPL-3.0-or-later
// Exports carry the telemetry: each output picture the car's message of the source picture on
// screen at that moment, read back by `camdeck-cli telemetry --file`.
#include "TelemetryFixture.h"
#include "media/Asset.h"
#include "media/ExportPipeline.h"
#include "media/VideoComposition.h"
#include "telemetry/FileTelemetry.h"
#include "telemetry/FootageClock.h"
#include "telemetry/SeiWriter.h"
#include "telemetry/TelemetryFormats.h"
#include "telemetry/TelemetryPayloads.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

using namespace camdeck;
using namespace camdeck::telemetry;
using namespace camdeck::telemetry::testing;

namespace {

QByteArray runCli(const QStringList& arguments, int& exitCode) {
    QProcess process;
    process.start(CAMDECK_CLI_PATH, arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

QString driveFile(int minute, const char* camera) {
    return telemetryFootage().driveFolder() +
           QDateTime(QDate(2024, 5, 11), QTime(12, 3 + minute, 27)).toString("/yyyy-MM-dd_HH-mm-ss-") +
           camera + ".mp4";
}

struct ExportCase {
    const char* name;
    QStringList options;
    double firstSourceSeconds; // where on the video's timeline the movie starts
    double seconds;            // its length
    const char* firstMinutes;  // the camera whose values the pictures carry in the first minute
    const char* thirdMinute;   // and in the third, whose front file carries none
};

class ExportTelemetryTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportTelemetryTest, EveryPictureCarriesTheSourcePicturesValues) {
    const ExportCase& c = GetParam();
    QTemporaryDir dir;
    const QString movie = dir.path() + "/drive.mp4";
    int status = -1;
    runCli(QStringList{"export", telemetryFootage().tree.teslaCam, "--video",
                       telemetryFootage().driveFolder(), "--out", movie, "--preset", "1280x960",
                       "--telemetry-file", "csv", "--fps", "30"} + // the rows' times below are 30 a second

               c.options,
           status);
    ASSERT_EQ(status, 0);
    const QByteArray csv = runCli({"telemetry", "--file", movie}, status);
    ASSERT_EQ(status, 0);
    QFile sidecar(dir.path() + "/drive.csv");
    ASSERT_TRUE(sidecar.open(QIODevice::ReadOnly)) << "the sidecar beside the movie";
    EXPECT_EQ(sidecar.readAll(), csv);

    std::map<QByteArray, QList<QByteArray>> rows; // by the time column
    const QList<QByteArray> lines = csv.trimmed().split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i)
        rows[lines[i].split(',')[0]] = lines[i].split(',');
    const int frames = int(std::lround(c.seconds * 30));
    int expectedRows = 0;
    for (int n = 0; n < frames; ++n) {
        const double timeline = c.firstSourceSeconds + n / 30.0;
        const int minute = int(timeline / minuteSeconds);
        const QByteArray time = QByteArray::number(n / 30.0, 'f', 3);
        if (minute == 1) { // no file of that minute carries telemetry
            EXPECT_EQ(rows.count(time), 0u) << time.toStdString();
            continue;
        }
        ++expectedRows;
        ASSERT_EQ(rows.count(time), 1u) << "a row for the picture at " << time.toStdString();
        const FileTelemetry source =
            readFileTelemetry(driveFile(minute, minute == 2 ? c.thirdMinute : c.firstMinutes).toStdString());
        const TelemetryFrame* shown =
            source.frameAt(media::MediaTime{std::lround((timeline - minute * minuteSeconds) * 30000), 30000});
        ASSERT_TRUE(shown && shown->values);
        const QList<QByteArray>& row = rows[time];
        EXPECT_EQ(row[1].toULongLong(), shown->values->frameSeqNo) << time.toStdString();
        EXPECT_EQ(row[3].toFloat(), shown->values->vehicleSpeedMps) << time.toStdString();
        EXPECT_EQ(row[10].toDouble(), shown->values->latitudeDeg) << time.toStdString();
    }
    EXPECT_EQ(rows.size(), std::size_t(expectedRows)) << "one row per picture with telemetry";
}

INSTANTIATE_TEST_SUITE_P(
    Exports, ExportTelemetryTest,
    // All cameras: the front camera's values, the next camera's where its file has none. One camera:
    // that camera's own.
    ::testing::Values(
        ExportCase{"whole", {}, 0.0, 3 * minuteSeconds, "front", "left_repeater"},
        ExportCase{
            "oneCamera", {"--camera", "right"}, 0.0, 3 * minuteSeconds, "right_repeater", "right_repeater"},
        ExportCase{"span", {"--range", "1.5-4.5"}, 1.5, 3.0, "front", "left_repeater"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// An export cut into chunks encoded at once, each with frames before and after its own that it drops:
// every picture of the joined movie still carries its own messages (telemetry and clock), in order.
TEST(ExportTelemetryChunks, EachPictureKeepsItsMessagesAcrossChunkJoins) {
    using namespace camdeck::media;
    const Asset asset = Asset::open(driveFile(0, "front").toStdString());
    ASSERT_FALSE(asset.videoTracks().empty());
    const AssetTrack track = asset.videoTracks().front();
    Composition composition;
    composition.addMutableTrack(1)->insertTimeRange(track.timeRange, asset, track.trackID, MediaTime::zero());
    VideoCompositionInstruction instruction;
    instruction.timeRange = {MediaTime::zero(), composition.duration()};
    instruction.layerInstructions.push_back({1, LayerTransform::translation(0, 0)});
    const VideoComposition video{{160, 120}, MediaTime(1, 30), {instruction}, {}};
    ExportPreset preset = *exportPresetNamed("1280x960");
    preset.width = 160;
    preset.height = 120;
    preset.level = 0;
    const auto payloadOf = [](std::int64_t picture) {
        TelemetryValues values;
        values.frameSeqNo = std::uint64_t(picture + 1);
        return telemetryPayload(encodeTelemetryMessage(values));
    };
    const QDateTime start(QDate(2024, 5, 11), QTime(12, 3, 27), QTimeZone::utc());
    const auto clockOf = [&](std::int64_t picture) { return start.addMSecs(picture * 1000 / 30); };
    QTemporaryDir dir;
    const std::string output = (dir.path() + "/chunked.mp4").toStdString();
    // Four chunks of half a second, key frames every 15 pictures, with the export's own rolls.
    const ExportChunking chunking{12, 0.5, 0, 15};
    const ExportJob job{
        composition, video, preset, output, {}, chunking, [&](const OutputFrameMoment& moment) {
            return UserDataMessages{payloadOf(moment.index), footageClockPayload(clockOf(moment.index))};
        }};
    const std::atomic<bool> cancelled = false;
    ASSERT_EQ(runExport(job, cancelled, [](double) {}).kind, ExportOutcome::Kind::completed);

    const FileTelemetryPayloads read = readFileTelemetryPayloads(output);
    ASSERT_EQ(read.frames.size(), std::size_t(std::lround(minuteSeconds * 30)));
    const FileTelemetry clocks = readFileTelemetry(output);
    ASSERT_EQ(clocks.frames.size(), read.frames.size());
    for (std::size_t n = 0; n < read.frames.size(); ++n) {
        EXPECT_EQ(read.frames[n].payload, payloadOf(std::int64_t(n))) << "picture " << n;
        EXPECT_EQ(clocks.frames[n].footageClock, clockOf(std::int64_t(n))) << "picture " << n;
    }
}

} // namespace
