// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryFixture.h"
#include "make-footage/DriveScript.h"
#include "telemetry/TelemetryCache.h"
#include "telemetry/TelemetryFormats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace camdeck;
using namespace camdeck::telemetry;
using namespace camdeck::telemetry::testing;

namespace {

// Checks the CSV, GPX and JSON exports of one drive's telemetry, first by calling the writers
// directly and then by running the command line program and comparing its output with theirs. The
// track is built from three consecutive minute stamps, but only the first and third yield frames,
// so the expected totals are 2 * framesPerMinute. The cache is static and therefore shared by the
// tests, which can each ask for the track again. The CSV tests work on lines with the zone line
// removed, so index 0 is the column header and frame n sits at index n + 1.
VideoTelemetry driveTrack() {
    static TelemetryCache cache;
    const MinuteList list{{QDateTime(QDate(2024, 5, 11), QTime(12, 3, 27)),
                           QDateTime(QDate(2024, 5, 11), QTime(12, 4, 27)),
                           QDateTime(QDate(2024, 5, 11), QTime(12, 5, 27))},
                          secondsFormatIndex};
    return buildVideoTelemetry(telemetryMinutes(telemetryFootage().driveFolder(), list), cache);
}

// What the command line would use for the drive: the zone at its GPS position.
StampZone driveZone() {
    return stampZoneOf(driveTrack());
}

// The CSV's lines after its zone line.
QList<QByteArray> csvLines() {
    // The text ends in a newline, so splitting leaves an empty last element. It is removed here,
    // or the row counts below would be one too high.
    QList<QByteArray> lines = telemetryCsv(driveTrack(), driveZone()).split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the last line ends too";
    lines.removeLast();
    // ASSERT macros need a function that returns void, so this helper uses EXPECT and goes on
    // after a failure.
    EXPECT_TRUE(lines.first().startsWith("# "));
    lines.removeFirst();
    return lines;
}

} // namespace

TEST(TelemetryCsv, HeaderAndOneRowPerFrameWithTelemetry) {
    const QList<QByteArray> lines = csvLines();
    // One header and the rows of two minutes; the middle minute adds none. This is an ASSERT
    // because the indexing below relies on the size.
    ASSERT_EQ(lines.size(), 1 + 2 * framesPerMinute);
    EXPECT_EQ(lines[0], "time,frame_seq_no,gear_state,vehicle_speed_mps,accelerator_pedal_position,"
                        "steering_wheel_angle,blinker_on_left,blinker_on_right,brake_applied,autopilot_state,"
                        "latitude_deg,longitude_deg,heading_deg,linear_acceleration_mps2_x,"
                        "linear_acceleration_mps2_y,linear_acceleration_mps2_z,utc_time");
    // 30 s into the drive: cruising at 25 m/s on Autosteer, no pedal slope, heading 45 degrees.
    const QList<QByteArray> first = lines[1].split(',');
    // The checks below address columns by position, so a column inserted in the middle shifts
    // their indexes.
    ASSERT_EQ(first.size(), 17);
    // Times count from the start of the video, in seconds with three decimals.
    EXPECT_EQ(first[0], "0.000");
    EXPECT_EQ(first[1], "0");
    EXPECT_EQ(first[2], "GEAR_DRIVE");
    // A whole number is written without a decimal part here, unlike the degree columns, which are
    // padded to eight decimals.
    EXPECT_EQ(first[3], "25");
    EXPECT_EQ(first[6], "false");
    EXPECT_EQ(first[8], "false");
    EXPECT_EQ(first[9], "AUTOSTEER");
    EXPECT_EQ(first[12], "45.00000000");
    EXPECT_EQ(first[16], "2024-05-11T19:03:27.000Z") << "12:03:27 in San Francisco, summer time (UTC-7)";
    // The third minute follows the gap at 4 s, from the left camera's file.
    const QList<QByteArray> third = lines[1 + framesPerMinute].split(',');
    // Index 1 + framesPerMinute skips the header and the first minute's rows. The time is 4 s
    // because the empty minute keeps its place on the timeline.
    EXPECT_EQ(third[0], "4.000");
    // The frame number counts the middle minute as well, so it is twice framesPerMinute although
    // only one minute's rows come before it.
    EXPECT_EQ(third[1], QByteArray::number(2 * framesPerMinute));
    EXPECT_EQ(third[9], "NONE");
    EXPECT_EQ(third[16], "2024-05-11T19:05:27.000Z") << "the third minute's own stamp";
}

// Fields are parsed back and compared for equality, not within a tolerance, so the writer must
// print enough digits to restore each number. Every fifth row is sampled: rows 1, 6 and 11 match
// frames 0, 5 and 10.
TEST(TelemetryCsv, NumbersReadBackAsTheValuesWritten) {
    const QList<QByteArray> lines = csvLines();
    const VideoTelemetry track = driveTrack();
    std::vector<TelemetryValues> frames;
    // The values are copied out because they are compared after the visit has ended. Minutes
    // without telemetry are not visited, which is why the frame count equals the row count.
    track.forEachFrame([&](const TimelineFrame& frame) { frames.push_back(*frame.values); });
    ASSERT_EQ(frames.size(), std::size_t(lines.size() - 1));
    for (int row = 1; row < lines.size(); row += 5) {
        const QList<QByteArray> fields = lines[row].split(',');
        const TelemetryValues& expected = frames[std::size_t(row - 1)];
        EXPECT_EQ(fields[1].toULongLong(), expected.frameSeqNo) << row;
        // Each field is parsed in the type it is compared with, float or double, since the
        // shortest text for a float need not restore the same number as a double.
        EXPECT_EQ(fields[3].toFloat(), expected.vehicleSpeedMps) << row;
        EXPECT_EQ(fields[4].toFloat(), expected.acceleratorPedalPosition) << row;
        EXPECT_EQ(fields[5].toFloat(), expected.steeringWheelAngle) << row;
        EXPECT_EQ(fields[6] == "true", expected.blinkerOnLeft) << row;
        EXPECT_EQ(fields[10].toDouble(), expected.latitudeDeg) << row;
        EXPECT_EQ(fields[11].toDouble(), expected.longitudeDeg) << row;
        EXPECT_EQ(fields[12].toDouble(), expected.headingDeg) << row;
        EXPECT_EQ(fields[14].toDouble(), expected.linearAccelerationMps2Y) << row;
        // Counts the digits after the point: "37.50000000" has 11 characters with the point at
        // index 2, which gives 11 - 2 - 1 = 8.
        EXPECT_GE(fields[10].size() - fields[10].indexOf('.') - 1, 8) << "at least 8 decimals";
    }
    // The values are the scripted drive's: the left blinker flashes in the third minute.
    EXPECT_TRUE(
        std::any_of(frames.begin(), frames.end(), [](const TelemetryValues& v) { return v.blinkerOnLeft; }));
}

// Eight decimals are a minimum, not a limit: 37.5 is padded, while a value with twelve decimals
// keeps them all.
TEST(TelemetryNumbers, DegreesKeepEightDecimalsAndRoundTrip) {
    EXPECT_EQ(roundTripDegrees(37.5), "37.50000000");
    EXPECT_EQ(roundTripDegrees(-122.123456789012), "-122.123456789012");
    // The float must be formatted as a float; widened to double first, it would need the digits of
    // 0.10000000149 to round trip.
    EXPECT_EQ(roundTripNumber(0.1f), "0.1");
    EXPECT_EQ(roundTripNumber(1.0 / 3.0).toDouble(), 1.0 / 3.0);
}

// Reads the document in a single pass, collecting counts and a few texts, and checks them once the
// whole file has been parsed.
TEST(TelemetryGpx, OneSegmentPerFileAndUtcTimesFromTheStamp) {
    const QByteArray gpx = telemetryGpx(driveTrack(), driveZone());
    QXmlStreamReader xml(gpx);
    int segments = 0, points = 0;
    QString firstTime, firstLat, firstLon;
    QString thirdMinuteTime, description;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"gpx") {
            EXPECT_EQ(xml.attributes().value("version"), u"1.1");
            EXPECT_EQ(xml.namespaceUri(), u"http://www.topografix.com/GPX/1/1");
        } else if (xml.name() == u"desc") {
            // readElementText reads up to the closing tag, so the loop carries on after the
            // element.
            description = xml.readElementText();
        } else if (xml.name() == u"trkseg") {
            ++segments;
        } else if (xml.name() == u"trkpt") {
            // The count is raised after this check, so 0 marks the first point. A time element
            // inside a point comes after the increment: there 1 means the first point and
            // framesPerMinute + 1 the first point of the third minute.
            if (points == 0) {
                firstLat = xml.attributes().value("lat").toString();
                firstLon = xml.attributes().value("lon").toString();
            }
            ++points;
        } else if (xml.name() == u"time") {
            const QString text = xml.readElementText();
            if (points == 1)
                firstTime = text;
            if (points == framesPerMinute + 1)
                thirdMinuteTime = text;
        }
    }
    // atEnd is also true after a parse error, so the loop ending does not prove that the XML is
    // well formed.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(segments, 2);
    EXPECT_EQ(points, 2 * framesPerMinute);
    const TelemetryValues start = footage::driveValuesAt(driveStart, 0);
    EXPECT_EQ(firstLat.toDouble(), start.latitudeDeg);
    EXPECT_EQ(firstLon.toDouble(), start.longitudeDeg);
    // The stamps are San Francisco's wall clock in summer time, UTC-7, whatever this machine's zone.
    EXPECT_EQ(firstTime, "2024-05-11T19:03:27.000Z");
    EXPECT_EQ(thirdMinuteTime, "2024-05-11T19:05:27.000Z") << "the third minute's own stamp";
    EXPECT_TRUE(description.contains("America/Los_Angeles (the zone at the GPS position)"))
        << description.toStdString();
}

TEST(TelemetryJson, AnArrayOfObjectsWithTheCsvKeys) {
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(telemetryJson(driveTrack(), driveZone()), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray rows = json.array();
    ASSERT_EQ(rows.size(), 2 * framesPerMinute);
    // The expected keys are taken from the CSV header, so a column added to one format but not the
    // other fails here.
    const QStringList keys = QString(telemetryCsvHeader).split(',');
    const QJsonObject first = rows[0].toObject();
    // Equal counts together with the lookup of each key show that there are no extra keys.
    EXPECT_EQ(first.keys().size(), keys.size());
    for (const QString& key : keys)
        EXPECT_TRUE(first.contains(key)) << key.toStdString();
    EXPECT_EQ(first["gear_state"].toString(), "GEAR_DRIVE");
    // The default of true makes a missing or non-boolean value fail.
    EXPECT_EQ(first["brake_applied"].toBool(true), false);
    EXPECT_EQ(rows[framesPerMinute].toObject()["time"].toDouble(), 4.0);
    EXPECT_EQ(first["utc_time"].toString(), "2024-05-11T19:03:27.000Z");
    // A track without frames still gives a valid document, an empty array.
    EXPECT_EQ(telemetryJson(VideoTelemetry{}, driveZone()), "[]\n");
}

// Exit status 0 means the export was written, 1 that the chosen video or camera has no telemetry
// to export, and 2 that the request itself was refused.
TEST(TelemetryCommand, ExitStatusAndFormats) {
    const QString teslaCam = telemetryFootage().tree.teslaCam;
    // Runs the program to its end and returns the exit status; standard output is handed back only
    // if the caller passes a buffer.
    auto run = [&](QStringList arguments, QByteArray* out = nullptr) {
        QProcess process;
        process.start(CAMDECK_CLI_PATH, QStringList{"telemetry"} + arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        if (out)
            *out = process.readAllStandardOutput();
        return process.exitCode();
    };
    QByteArray out;
    EXPECT_EQ(run({teslaCam, "--video", telemetryFootage().driveFolder()}, &out), 0);
    EXPECT_EQ(out, telemetryCsv(driveTrack(), driveZone()));
    QTemporaryDir dir;
    const QString gpx = dir.path() + "/drive.gpx";
    EXPECT_EQ(run({teslaCam, "--video", telemetryFootage().driveFolder(), "--format", "gpx", "--out", gpx}),
              0);
    QFile file(gpx);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), telemetryGpx(driveTrack(), driveZone()));
    EXPECT_EQ(
        run({teslaCam, "--video", telemetryFootage().driveFolder(), "--camera", "front", "--format", "json"},
            &out),
        0);
    // The front camera carries telemetry in one of the three minutes only, and naming a camera
    // turns off the fallback to the others.
    EXPECT_EQ(QJsonDocument::fromJson(out).array().size(), framesPerMinute);

    EXPECT_EQ(run({teslaCam, "--video", telemetryFootage().quietFolder()}), 1) << "no telemetry";
    EXPECT_EQ(run({teslaCam, "--video", telemetryFootage().driveFolder(), "--format", "kml"}), 2);
    // An unknown camera name is a bad argument, status 2, whereas left_pillar below is a known
    // name without files, status 1.
    EXPECT_EQ(run({teslaCam, "--video", telemetryFootage().driveFolder(), "--camera", "roof"}), 2);
    EXPECT_EQ(run({teslaCam, "--video", telemetryFootage().driveFolder(), "--camera", "left_repeater"}, &out),
              0);
    // The short name is accepted as well as the one used in file names.
    EXPECT_EQ(run({teslaCam, "--video", telemetryFootage().driveFolder(), "--camera", "left"}), 0);
    EXPECT_EQ(run({teslaCam, "--video", telemetryFootage().driveFolder(), "--camera", "left_pillar"}), 1)
        << "no such files in this folder";
    EXPECT_EQ(run({teslaCam}), 2);
    EXPECT_EQ(run({teslaCam, "--video", "/no/such/video"}), 2);
    const QString cameraFile = telemetryFootage().tree.files.first();
    EXPECT_EQ(run({teslaCam, "--video", telemetryFootage().driveFolder(), "--out", cameraFile}), 2)
        << "never overwrites a recording";
}
