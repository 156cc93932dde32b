// SPDX-License-Identifier: GPL-3.0-or-later
#include "FootageTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

using camdeck::testing::FootageTree;

namespace {

struct CliRun {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

CliRun cli(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TZ", "Europe/Berlin");
    environment.insert("LC_ALL", "en_US.UTF-8"); // titles in a known locale, whatever the machine's
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CAMDECK_CLI_PATH), arguments);
    process.waitForFinished(30'000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// A saved event with metadata, one Recent Clips video, and a folder whose name cannot be kept.
void makeTree(const FootageTree& tree) {
    tree.file("TeslaCam/SavedClips/2021-05-01_12-34-56/event.json",
              R"({"timestamp":"2021-05-01T12:34:50","city":"Springfield","est_lat":"37.5",
                  "est_lon":"-122.25","reason":"sentry_aware_accel_0.42"})");
    tree.minute("TeslaCam/SavedClips/2021-05-01_12-34-56", "2021-05-01_12-34");
    tree.minute("TeslaCam/RecentClips", "2021-05-01_12-00-00");
    tree.minute("TeslaCam/RecentClips", "2021-05-01_12-01-00");
    mkdir((QFile::encodeName(tree.path("TeslaCam")) + "/\xff").constData(), 0755);
}

} // namespace

TEST(CliScan, JsonListsTheRowsAndKeepsDiagnosticsOffStandardOutput) {
    const FootageTree tree;
    makeTree(tree);
    const CliRun run = cli({"scan", tree.path("TeslaCam"), "--json", "--minutes"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Could not load url"));

    QJsonParseError error;
    const QJsonArray rows = QJsonDocument::fromJson(run.out, &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject saved = rows[0].toObject();
    EXPECT_EQ(saved["url"].toString(), tree.path("TeslaCam/SavedClips/2021-05-01_12-34-56"));
    EXPECT_EQ(saved["type"].toString(), "Saved Clips");
    EXPECT_EQ(saved["date"].toString(), "2021-05-01T12:34:56+02:00");
    EXPECT_EQ(saved["subtitle"].toString(), "Springfield");
    EXPECT_FALSE(saved["flagged"].toBool());
    EXPECT_FALSE(saved["recent"].toBool());
    EXPECT_EQ(saved["formatIndex"].toInt(), 0);
    EXPECT_EQ(saved["minutes"].toArray(), QJsonArray({"2021-05-01T12:34:00+02:00"}));
    const QJsonObject event = saved["event"].toObject();
    EXPECT_EQ(event["timestamp"].toString(), "2021-05-01T12:34:50+02:00");
    EXPECT_EQ(event["est_lat"].toDouble(), 37.5);
    EXPECT_EQ(event["est_lon"].toDouble(), -122.25);
    EXPECT_EQ(event["reasonText"].toString(), "Sentry acceleration (0.42)");

    const QJsonObject recent = rows[1].toObject();
    EXPECT_EQ(recent["type"].toString(), "Recent Clips");
    EXPECT_TRUE(recent["event"].isNull());
    EXPECT_EQ(recent["minutes"].toArray().size(), 2);
    EXPECT_EQ(recent["formatIndex"].toInt(), 1);
}

TEST(CliScan, PlainLinesCarryDiagnosticsOnStandardOutput) {
    const FootageTree tree;
    makeTree(tree);
    const CliRun run = cli({"scan", tree.path("TeslaCam")});
    ASSERT_EQ(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Could not load url");
    EXPECT_TRUE(lines[1].startsWith("2021-05-01T12:34:56+02:00\tSaved Clips\t-\tMay 1, 2021"));
    EXPECT_TRUE(lines[1].endsWith("\tSpringfield"));
    EXPECT_TRUE(lines[2].startsWith("2021-05-01T12:00:00+02:00\tRecent Clips\t-\t"));
}

TEST(CliScan, BadFolderOrUsageExitsWithTwo) {
    const FootageTree tree;
    const QString file = tree.file("not-a-folder");
    for (const QStringList& arguments :
         {QStringList{"scan", tree.path("missing")}, QStringList{"scan", file}, QStringList{"scan"},
          QStringList{"scan", tree.root(), "--bogus"}, QStringList{}, QStringList{"frobnicate"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliRun run = cli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_FALSE(run.err.isEmpty());
    }
}

// Each row names the cameras it has files of; encrypted clips are listed as no video, and one line on
// standard error says how many there were and how to record playable ones.
TEST(CliScan, CamerasOfEachRowAndOneLineAboutEncryptedClips) {
    const FootageTree tree;
    using camdeck::Camera;
    tree.minute(
        "TeslaCam/SavedClips/2024-05-01_12-34-56", "2024-05-01_12-34-00",
        {Camera::front, Camera::back, Camera::left, Camera::right, Camera::leftPillar, Camera::rightPillar});
    tree.minute("TeslaCam/RecentClips", "2024-05-01_12-00-00", {Camera::front, Camera::left, Camera::right});
    const QByteArray sealed("\x12\x9a\x07\x33scrambled-bytes-of-a-sealed-clip", 36);
    for (const char* name : {"2026-07-01_08-00-00-front.mp4", "2026-07-01_08-00-00-back.mp4"})
        tree.file(QStringLiteral("TeslaCam/EncryptedClips/RecentClips/") + name, sealed);
    tree.file("TeslaCam/EncryptedClips/SavedClips/2026-07-01_09-00-00/2026-07-01_08-59-00-front.mp4", sealed);
    tree.file("TeslaCam/EncryptedClips/SavedClips/2026-07-01_09-00-00/event.json", "{}");

    const CliRun run = cli({"scan", tree.path("TeslaCam"), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(rows.size(), 2); // nothing of the encrypted clips
    EXPECT_EQ(
        rows[0].toObject()["cameras"].toArray(),
        QJsonArray({"back", "front", "left_pillar", "left_repeater", "right_pillar", "right_repeater"}));
    EXPECT_EQ(rows[1].toObject()["cameras"].toArray(),
              QJsonArray({"front", "left_repeater", "right_repeater"}));
    const QList<QByteArray> notices = [&] {
        QList<QByteArray> lines;
        for (const QByteArray& line : run.err.split('\n'))
            if (line.contains("encrypted"))
                lines << line;
        return lines;
    }();
    ASSERT_EQ(notices.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(notices[0].contains("3 encrypted clips"));
    EXPECT_TRUE(notices[0].contains("Controls > Safety > Encrypt Dashcam Recordings"));

    // The plain listing says the same on standard error and nothing when there are none.
    EXPECT_TRUE(cli({"scan", tree.path("TeslaCam")}).err.contains("3 encrypted clips"));
    EXPECT_FALSE(cli({"scan", tree.path("TeslaCam/SavedClips")}).err.contains("encrypted"));
}

// A city is drive text: escape sequences in it (retitle, clear, OSC 52 clipboard, C1 CSI) reach no
// terminal, in the plain lines or in JSON, and JSON still carries the city as it is.
TEST(CliScan, DriveTextReachesTheTerminalEscaped) {
    const FootageTree tree;
    const QString city = QString::fromUtf8("Evil\x1b]0;owned\x07\x1b]52;c;aGk=\x07\xc2\x9b"
                                           "2J\x7f\x1b[2J");
    tree.file("TeslaCam/SavedClips/2021-05-01_12-34-56/event.json",
              R"({"city":"Evil\u001b]0;owned\u0007\u001b]52;c;aGk=\u0007\u009b2J\u007f\u001b[2J"})");
    tree.minute("TeslaCam/SavedClips/2021-05-01_12-34-56", "2021-05-01_12-34");
    const auto rawControls = [](const QByteArray& out) {
        for (qsizetype i = 0; i < out.size(); ++i) {
            const auto b = static_cast<unsigned char>(out[i]);
            if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7f ||
                (b == 0xc2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xa0))
                return true;
        }
        return false;
    };
    const CliRun plain = cli({"scan", tree.path("TeslaCam")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_FALSE(rawControls(plain.out)) << plain.out.toStdString();
    EXPECT_TRUE(plain.out.contains("Evil\\x1b]0;owned\\x07")) << plain.out.toStdString();

    const CliRun json = cli({"scan", tree.path("TeslaCam"), "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_FALSE(rawControls(json.out)) << json.out.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(json.out).array();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject()["subtitle"].toString(), city);
}
