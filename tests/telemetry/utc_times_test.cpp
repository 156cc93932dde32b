// SPDX-License-Identifier: GPL-3.0-or-later
// True UTC: the car's stamps are its wall clock where it was. Expected values are worked out by
// hand: the fixture's drive is in San Francisco on 11 May 2024, summer time, UTC-7, so its stamp
// 12:03:27 is 19:03:27Z; in Berlin (summer time, UTC+2) the same stamp is 10:03:27Z.
#include "TelemetryFixture.h"
#include "media/AssetWriter.h"
#include "media/FrameScaler.h"
#include "telemetry/SeiWriter.h"
#include "telemetry/TimeZoneLookup.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <cmath>
#include <future>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

using namespace camdeck;
using namespace camdeck::telemetry;
using namespace camdeck::telemetry::testing;

namespace {

// Checks that the telemetry command prints true UTC times, whatever zone the computer is set to.
// runCli starts the program as a child process under a chosen TZ and hands back its exit code and
// output, which the tests compare with times worked out by hand. Together they fix the order in
// which a zone is chosen: the one at the GPS position, then the one given with --time-zone, then
// the computer's. The input is the shared fixture footage, a small file without a position, or a
// movie exported by the same program first. The zone lookup itself is tested directly, without a
// child process.
struct CliResult {
    int exitCode = -1;
    QByteArray out;
};

// The zone is changed in the child's environment alone, so the test process keeps its own. A
// timeout is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
// value; the caller still gets a result.
CliResult runCli(const QStringList& arguments, const QString& timeZone) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TZ", timeZone);
    process.setProcessEnvironment(environment);
    process.start(CAMDECK_CLI_PATH, QStringList{"telemetry"} + arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput()};
}

// A camera file of 10 frames whose telemetry has a speed but no GPS position.
QString writeFileWithoutPosition(const QString& folder) {
    // The stamp in this name is what the expected times start from: 12:03:27, read in whichever
    // zone applies.
    const QString path = folder + "/2024-05-11_12-03-27-front.mp4";
    media::VideoOutputSettings settings;
    settings.codec = media::VideoCodec::h264;
    settings.width = 64;
    settings.height = 48;
    settings.crf = 30;
    // Ten thousand ticks a second, so the step of 1000 ticks below is 0.1 s and the last of the
    // ten frames (i = 9) starts at 0.900 s.
    settings.timeScale = 10000;
    settings.encoderThreads = 1;
    media::AssetWriter writer(path.toStdString(), settings);
    EXPECT_TRUE(writer.startWriting());
    for (int i = 0; i < 10; ++i) {
        const media::FramePtr picture = media::makePictureFrame(64, 48, AV_PIX_FMT_YUV420P, true);
        TelemetryValues values;
        // Speeds run from 10 to 19 m/s. The position fields are left as constructed, which is what
        // makes this a file without a GPS position.
        values.vehicleSpeedMps = 10.0f + float(i);
        writer.append(picture.get(), media::MediaTime{i * 1000, 10000},
                      {telemetryPayload(encodeTelemetryMessage(values))});
    }
    // finishWriting reports its end through a callback. Waiting on the promise keeps the writer
    // and the captured reference alive until then, and the status is read after the file is
    // complete.
    std::promise<void> done;
    writer.finishWriting([&] { done.set_value(); });
    done.get_future().wait();
    EXPECT_EQ(writer.status(), media::AssetWriterStatus::completed);
    return path;
}

} // namespace

// Latitude comes first, then longitude. At sea the zone follows from the longitude: -30 / 15 = -2
// hours, which is named Etc/GMT+2 because the Etc names count hours west of Greenwich as positive.
TEST(TimeZoneLookup, NamesTheZoneAtKnownPlaces) {
    const struct {
        double latitude, longitude;
        const char* zone;
    } places[] = {
        {37.7649, -122.4294, "America/Los_Angeles"}, // San Francisco
        {33.4484, -112.0740, "America/Phoenix"},     // no summer time, unlike its neighbours
        {52.5200, 13.4050, "Europe/Berlin"},
        {51.5074, -0.1278, "Europe/London"},
        {35.6762, 139.6503, "Asia/Tokyo"},
        {-33.8688, 151.2093, "Australia/Sydney"},
        {19.4326, -99.1332, "America/Mexico_City"},
        {0.0, -30.0, "Etc/GMT+2"}, // the Atlantic: nautical time
        {90.0, 0.0, "Etc/GMT"},
    };
    for (const auto& place : places)
        EXPECT_EQ(timeZoneIdAt(place.latitude, place.longitude), place.zone) << place.zone;
    // Out of range gives an empty id, not the nearest zone: 91 is past the pole and 180.5 past the
    // date line, while the pole itself, 90, is accepted above.
    EXPECT_TRUE(timeZoneIdAt(91, 0).isEmpty());
    EXPECT_TRUE(timeZoneIdAt(0, 180.5).isEmpty());
    EXPECT_TRUE(timeZoneIdAt(std::nan(""), 0).isEmpty());
}

TEST(UtcTimes, TheSameUnderEveryComputerZoneAndEqualToTheTrueUtc) {
    const QStringList video{telemetryFootage().tree.teslaCam, "--video", telemetryFootage().driveFolder()};
    for (const char* format : {"csv", "gpx", "json"}) {
        // Starts empty for each format, since the formats differ from one another; the output must
        // be identical only between zones.
        QByteArray first;
        for (const QString zone : {"UTC", "America/Los_Angeles", "Europe/Berlin"}) {
            const CliResult result = runCli(video + QStringList{"--format", format}, zone);
            ASSERT_EQ(result.exitCode, 0) << format;
            EXPECT_TRUE(result.out.contains("2024-05-11T19:03:27.000Z"))
                << format << " under " << zone.toStdString();
            // Two minutes after the first time: the start of the drive's third minute, which must
            // be shifted by the same seven hours.
            EXPECT_TRUE(result.out.contains("2024-05-11T19:05:27.000Z"))
                << format << " under " << zone.toStdString();
            // The first zone's output becomes the reference, so the comparison below starts to
            // count with the second zone.
            if (first.isEmpty())
                first = result.out;
            EXPECT_EQ(result.out, first) << format << " under " << zone.toStdString();
        }
    }
    // Without --format the output opens with a comment line that says which zone the stamps were
    // read in and why.
    const CliResult csv = runCli(video, "Europe/Berlin");
    EXPECT_TRUE(csv.out.startsWith(
        "# times in UTC; the car's stamps read in America/Los_Angeles (the zone at the GPS position)\n"));
}

TEST(UtcTimes, WithoutAPositionTheGivenZoneThenTheComputers) {
    QTemporaryDir dir;
    const QString file = writeFileWithoutPosition(dir.path());
    const struct {
        QStringList options;
        const char* computerZone;
        const char* firstTime;
        const char* zoneLine;
    } cases[] = {
        {{},
         "America/Los_Angeles",
         "2024-05-11T19:03:27.000Z",
         "America/Los_Angeles (this computer's zone; no GPS position)"},
        {{"--time-zone", "Europe/Berlin"},
         "UTC",
         "2024-05-11T10:03:27.000Z",
         "Europe/Berlin (given with --time-zone; no GPS position)"},
        {{}, "UTC", "2024-05-11T12:03:27.000Z", "UTC (this computer's zone; no GPS position)"},
    };
    for (const auto& c : cases) {
        const CliResult result = runCli(QStringList{"--file", file} + c.options, c.computerZone);
        ASSERT_EQ(result.exitCode, 0) << c.zoneLine;
        const QList<QByteArray> lines = result.out.split('\n');
        // Splitting at line ends leaves an empty piece after the last one, hence the + 1: 13
        // pieces in all. Being an ASSERT, it also protects the fixed indexes below.
        ASSERT_EQ(lines.size(), 2 + 10 + 1) << "zone line, header, ten rows, the last line end";
        EXPECT_TRUE(lines[0].endsWith(c.zoneLine)) << lines[0].toStdString();
        EXPECT_TRUE(lines[2].endsWith(c.firstTime)) << lines[2].toStdString();
        EXPECT_TRUE(lines[11].startsWith("0.900,")) << "a row per frame, at its time in the file";
    }
    // The zone at the GPS position wins over a zone given.
    const QString driveFile = telemetryFootage().driveFolder() + "/2024-05-11_12-03-27-front.mp4";
    // Three zones compete here. Berlin would give 10:03:27Z and Tokyo, at UTC+9, 03:03:27Z, so the
    // expected 19:03:27Z can come only from the position.
    const CliResult drive = runCli({"--file", driveFile, "--time-zone", "Europe/Berlin"}, "Asia/Tokyo");
    EXPECT_EQ(drive.exitCode, 0);
    EXPECT_EQ(drive.out.split('\n').size(), 2 + framesPerMinute + 1);
    EXPECT_TRUE(drive.out.split('\n')[2].endsWith("2024-05-11T19:03:27.000Z"));

    // Exit code 2 stands for a request that is refused: an unknown zone, a missing file, an output
    // that is the input, or --camera together with --file. A readable file without telemetry gives
    // 1 instead.
    EXPECT_EQ(runCli({"--file", file, "--time-zone", "Nowhere/Special"}, "UTC").exitCode, 2);
    EXPECT_EQ(runCli({"--file", dir.path() + "/missing.mp4"}, "UTC").exitCode, 2);
    EXPECT_EQ(runCli({"--file", file, "--out", file}, "UTC").exitCode, 2) << "never overwrites the movie";
    EXPECT_EQ(runCli({"--file", file, "--camera", "front"}, "UTC").exitCode, 2);
    const QString quiet = telemetryFootage().quietFolder() + "/2024-05-12_09-00-00-front.mp4";
    EXPECT_EQ(runCli({"--file", quiet}, "UTC").exitCode, 1) << "no telemetry";
}

// An export has no stamp in its name: each picture carries the footage's clock, read in the zone of
// the exported telemetry's GPS position as for the footage itself.
TEST(UtcTimes, AnExportsRowsHaveTheTrueUtcOfTheMomentTheyShow) {
    // Movie time and clock time part ways: 4 s into the whole movie the clock is 120 s on, so
    // counting from the first stamp would give a wrong 19:03:31Z. The same moment is at 4.0 - 1.5
    // = 2.5 s in the span and at 4.0 / 2 = 2.0 s at double speed.
    const struct {
        const char* name;
        QStringList options;
        const char* firstRowUtc;
        const char* laterRow; // a row of the third minute (the first minute's values are 12:03:27 on)
        const char* laterRowUtc;
    } cases[] = {
        {"whole", {}, "2024-05-11T19:03:27.000Z", "4.000,", "2024-05-11T19:05:27.000Z"},
        {"span", {"--range", "1.5-4.5"}, "2024-05-11T19:03:28.500Z", "2.500,", "2024-05-11T19:05:27.000Z"},
        {"timelapse", {"--speed", "2"}, "2024-05-11T19:03:27.000Z", "2.000,", "2024-05-11T19:05:27.000Z"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString movie = dir.path() + "/drive.mp4";
        QProcess exporter;
        // The case's own options go last, after the arguments that the three exports share.
        exporter.start(CAMDECK_CLI_PATH, QStringList{"export", telemetryFootage().tree.teslaCam, "--video",
                                                     telemetryFootage().driveFolder(), "--out", movie,
                                                     "--preset", "1280x960", "--fps", "30"} +
                                             c.options);
        ASSERT_TRUE(exporter.waitForFinished(120000));
        ASSERT_EQ(exporter.exitCode(), 0) << c.name << exporter.readAllStandardError().toStdString();
        QByteArray first;
        for (const QString zone : {"UTC", "America/Los_Angeles", "Europe/Berlin"}) {
            const CliResult result = runCli({"--file", movie}, zone);
            ASSERT_EQ(result.exitCode, 0) << c.name;
            const QList<QByteArray> lines = result.out.split('\n');
            // Guards the use of lines[0] and lines[2] below.
            ASSERT_GT(lines.size(), 3) << c.name;
            EXPECT_TRUE(lines[0].contains("America/Los_Angeles (the zone at the GPS position)")) << c.name;
            EXPECT_TRUE(lines[2].endsWith(c.firstRowUtc)) << c.name << ": " << lines[2].toStdString();
            // The row is searched by its time, because its number depends on the range and speed
            // of the export. The comma in the searched text makes the whole first column match.
            const auto later = std::find_if(lines.begin(), lines.end(), [&](const QByteArray& line) {
                return line.startsWith(c.laterRow);
            });
            // Must come before the iterator is dereferenced.
            ASSERT_NE(later, lines.end()) << c.name;
            EXPECT_TRUE(later->endsWith(c.laterRowUtc)) << c.name << ": " << later->toStdString();
            if (first.isEmpty())
                first = result.out;
            EXPECT_EQ(result.out, first) << c.name << " under " << zone.toStdString();
        }
        // GPX carries the same time in its own element; Tokyo is a zone that the loop above did
        // not try.
        const CliResult gpx = runCli({"--file", movie, "--format", "gpx"}, "Asia/Tokyo");
        EXPECT_TRUE(gpx.out.contains(QByteArray("<time>") + c.firstRowUtc + "</time>")) << c.name;
    }
}
