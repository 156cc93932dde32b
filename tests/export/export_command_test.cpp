// SPDX-License-Identifier: GPL-3.0-or-later
// camdeck-cli export as a driver runs it: a destination that is a recorded file is refused, and a
// re-export killed at any moment leaves the earlier movie whole.
#include "FootageFixture.h"
#include "export/ExportDestination.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace camdeck {
namespace {

TableRow eventRow(const QString& folder) {
    return TableRow(false, folder, {}, {}, false, {}, "Saved Clips", nullptr);
}

TEST(ExportDestination, CameraFileNamesWhicheverCameraTheyName) {
    EXPECT_TRUE(isCameraFileName("2021-05-01_12-34-56-front.mp4"));
    EXPECT_TRUE(isCameraFileName("2021-05-01_12-34-back.mp4"));
    EXPECT_TRUE(isCameraFileName("2021-05-01_12-34-56-left_pillar.MP4"));
    EXPECT_FALSE(isCameraFileName("trip.mp4"));
    EXPECT_FALSE(isCameraFileName("2021-05-01_12-34-56.mp4"));
    EXPECT_FALSE(isCameraFileName("2021-05-01_12-34-56-front.mov"));
}

TEST(ExportDestination, RefusesTheVideosFilesAndCameraFilesOfTheFootageFolder) {
    QTemporaryDir dir;
    const QString saved = dir.path() + "/TeslaCam/SavedClips";
    const QString event = testing::makeEvent(saved, "2021-05-01_12-34-56", 1, {"front"}, 0.5);
    const QString other = testing::makeEvent(saved, "2021-05-02_10-00-00", 1, {"front"}, 0.5);
    const TableRow row = eventRow(event);
    const QString front = event + "/2021-05-01_12-34-56-front.mp4";
    ASSERT_EQ(
        ::link(QFile::encodeName(front).constData(), QFile::encodeName(dir.path() + "/hard.mp4").constData()),
        0);
    ASSERT_TRUE(QFile::link(front, dir.path() + "/soft.mp4"));

    for (const QString& refused :
         {front, event + "/2021-05-01_12-34-56-back.mp4", event + "/thumb.png",
          event + "/../2021-05-01_12-34-56/2021-05-01_12-34-56-front.mp4",
          event + "-original/2021-05-01_12-34-56-front.mp4", other + "/2021-05-02_10-00-00-front.mp4",
          dir.path() + "/hard.mp4", dir.path() + "/soft.mp4"}) {
        EXPECT_FALSE(exportDestinationRefusal(refused, row, dir.path() + "/TeslaCam").isEmpty())
            << refused.toStdString();
        EXPECT_FALSE(exportDestinationRefusal(refused, row).isEmpty()) << refused.toStdString();
    }
    for (const QString& allowed :
         {dir.path() + "/trip.mp4", event + "/trip.mp4", dir.path() + "/2021-05-01_12-34-56-front.mp4"}) {
        EXPECT_EQ(exportDestinationRefusal(allowed, row, dir.path() + "/TeslaCam"), QString())
            << allowed.toStdString();
    }
}

#ifdef CAMDECK_CLI

QStringList exportArguments(const QString& root, const QString& event, const QString& out) {
    return {"export", root, "--video", event, "--out", out, "--preset", "1280x960"};
}

// 2: --out naming a recorded camera file is refused with exit status 2; the recording stays.
TEST(ExportCommand, RefusesADestinationThatIsARecordedFile) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/TeslaCam";
    const QString event =
        testing::makeEvent(root + "/SavedClips", "2021-05-01_12-34-56", 1, {"front", "back"}, 0.5);
    testing::makeEvent(root + "/SavedClips", "2021-05-02_10-00-00", 1, {"front"}, 0.5);
    const QString front = event + "/2021-05-01_12-34-56-front.mp4";
    ASSERT_TRUE(QFile::link(front, dir.path() + "/link.mp4"));
    const auto recorded = testing::checksums(root);
    for (const QString& out :
         {front, event + "/2021-05-01_12-34-56-back.mp4",
          root + "/SavedClips/2021-05-02_10-00-00/2021-05-02_10-00-00-front.mp4", dir.path() + "/link.mp4"}) {
        QProcess child;
        child.start(CAMDECK_CLI, exportArguments(root, event, out));
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 2) << out.toStdString();
        EXPECT_TRUE(child.readAllStandardError().contains("part of the recorded footage"))
            << out.toStdString();
    }
    EXPECT_EQ(testing::checksums(root), recorded);
}

// 3: a re-export killed (SIGKILL) at any moment leaves the earlier movie whole.
TEST(ExportCommand, KillingAReExportAtAnyMomentLeavesTheEarlierMovie) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/TeslaCam";
    const QString event =
        testing::makeEvent(root + "/SavedClips", "2021-05-01_12-34-56", 2, testing::fourCameras, 1.5);
    const QString out = dir.path() + "/movie.mp4";
    QElapsedTimer timer;
    timer.start();
    QProcess first;
    first.start(CAMDECK_CLI, exportArguments(root, event, out));
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    const int exportMs = static_cast<int>(timer.elapsed());
    const auto earlier = testing::checksums(dir.path())["movie.mp4"];

    std::random_device seed;
    const unsigned seedValue = seed();
    std::mt19937 random(seedValue);
    std::uniform_int_distribution<int> moment(0, exportMs);
    for (int round = 0; round < 4; ++round) {
        const int killAfterMs = round == 0 ? std::min(exportMs / 2, 1500) : moment(random);
        SCOPED_TRACE("seed " + std::to_string(seedValue) + ", killed after " + std::to_string(killAfterMs) +
                     " ms");
        QProcess child;
        child.start(CAMDECK_CLI, exportArguments(root, event, out));
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(killAfterMs));
        child.kill();
        child.waitForFinished();
        const auto now = testing::checksums(dir.path())["movie.mp4"];
        if (now != earlier) { // the new one was renamed over it before the kill: whole, then
            const testing::ProbedVideo movie = testing::probe(out);
            ASSERT_TRUE(movie.ok);
            EXPECT_NEAR(movie.duration, 3.0, 0.1);
        }
        EXPECT_FALSE(now.isEmpty());
    }
}

#endif

} // namespace
} // namespace camdeck
