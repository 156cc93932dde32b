// SPDX-License-Identifier: GPL-3.0-or-later
// Kills `camdeck-cli transcode` with SIGKILL at random moments of an in-place batch and checks that no
// recorded byte is lost: every recorded file is intact in the originals folder (or still in place when
// the folder was not moved yet). Then `camdeck-cli recover` either finishes the batch (every camera file
// under its final name in the new folder whole) or undoes it (the folder exactly as recorded), and
// `camdeck-cli transcode` on a killed batch recovers it first and then re-encodes.
#include "FootageFixture.h"
#include "transcoding/BatchJournal.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <random>
#include <ranges>

#ifdef CAMDECK_CLI

namespace camdeck {
namespace {

void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(path, target));
    }
}

QStringList transcodeArguments(const QString& root, const QString& event) {
    return {"transcode", root + "/TeslaCam", "--video", event, "--quality", "1"};
}

TEST(TranscodeKill, KillingAnInPlaceBatchAtAnyMomentLosesNoRecordedByte) {
    QTemporaryDir dir;
    const QString pristine = dir.path() + "/pristine";
    const QString saved = pristine + "/TeslaCam/SavedClips";
    testing::makeEvent(saved, "2021-05-01_12-34-56", 2, testing::fourCameras, 1.5);
    const QString eventName = "TeslaCam/SavedClips/2021-05-01_12-34-56";
    const auto recorded = testing::checksums(pristine + "/" + eventName);

    // One run to the end: it succeeds and tells how long a batch takes.
    const QString full = dir.path() + "/full";
    copyTree(pristine, full);
    QElapsedTimer timer;
    timer.start();
    QProcess run;
    run.start(CAMDECK_CLI, transcodeArguments(full, full + "/" + eventName));
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const int batchMs = static_cast<int>(timer.elapsed());
    EXPECT_EQ(testing::checksums(full + "/" + eventName + "-original"), recorded);

    std::random_device seed;
    const unsigned seedValue = seed();
    std::mt19937 random(seedValue);
    std::uniform_int_distribution<int> moment(0, batchMs);
    for (int round = 0; round < 8; ++round) {
        const int killAfterMs = moment(random);
        SCOPED_TRACE("seed " + std::to_string(seedValue) + ", killed after " + std::to_string(killAfterMs) +
                     " ms");
        const QString root = dir.path() + "/round" + QString::number(round);
        copyTree(pristine, root);
        const QString event = root + "/" + eventName;

        QProcess child;
        child.start(CAMDECK_CLI, transcodeArguments(root, event));
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(killAfterMs));
        child.kill(); // SIGKILL: nothing of the program runs after this
        child.waitForFinished();

        // Nothing of the recordings is lost even before recovery: they are whole in one of the folders
        // (the journal beside them aside).
        const bool moved = QFileInfo::exists(event + "-original");
        auto before = testing::checksums(moved ? event + "-original" : event);
        before.erase(QString::fromLatin1(batchJournalName));
        before.erase(QString::fromLatin1(batchJournalName) + ".new"); // killed while it was written
        EXPECT_EQ(before, recorded);

        // Recovery finishes the batch when all its files were complete, or else undoes it.
        QProcess recover;
        recover.start(CAMDECK_CLI, {"recover", root + "/TeslaCam"});
        ASSERT_TRUE(recover.waitForFinished(120000));
        EXPECT_EQ(recover.exitCode(), 0) << recover.readAllStandardError().toStdString();
        const QString said = QString::fromUtf8(recover.readAllStandardOutput());
        EXPECT_FALSE(QFileInfo::exists(event + "/" + batchJournalName));
        EXPECT_FALSE(QFileInfo::exists(event + "-original/" + batchJournalName));
        if (!QFileInfo::exists(event + "-original")) {
            // Undone (or never begun): the folder is exactly as recorded, nothing hidden left.
            EXPECT_EQ(testing::checksums(event), recorded) << said.toStdString();
            continue;
        }
        EXPECT_TRUE(said.isEmpty() || said.contains("finished")) << said.toStdString();
        EXPECT_EQ(testing::checksums(event + "-original"), recorded);
        EXPECT_EQ(QDir(event).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList{});
        for (const QString& name : recorded | std::views::keys) {
            if (!name.endsWith(".mp4")) {
                continue;
            }
            const testing::ProbedVideo output = testing::probe(event + "/" + name);
            EXPECT_TRUE(output.ok) << name.toStdString();
            EXPECT_EQ(output.codec, "hevc") << name.toStdString();
            EXPECT_EQ(output.frames, testing::probe(event + "-original/" + name).frames)
                << name.toStdString();
        }
    }

    // A transcode of a video whose batch was killed recovers that batch first, then re-encodes. The
    // kill comes while a job is writing (its hidden temporary file is there), so the batch is unfinished.
    const QString root = dir.path() + "/again";
    const QString event = root + "/" + eventName;
    const auto writing = [&] {
        return !QDir(event).entryList({".*.partial"}, QDir::Files | QDir::Hidden).isEmpty();
    };
    // A fast run can finish between two looks for its temporary file; then it starts again on a fresh
    // copy, a few times at most.
    QProcess killed;
    bool caughtWriting = false;
    for (int attempt = 0; attempt < 5 && !caughtWriting; ++attempt) {
        QDir(root).removeRecursively();
        copyTree(pristine, root);
        killed.start(CAMDECK_CLI, transcodeArguments(root, event));
        ASSERT_TRUE(killed.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        while (!writing() && waited.elapsed() < 120000 && killed.state() == QProcess::Running) {
            QThread::msleep(1);
        }
        caughtWriting = writing();
        if (!caughtWriting)
            killed.waitForFinished();
    }
    ASSERT_TRUE(caughtWriting) << QString::fromUtf8(killed.readAllStandardError()).toStdString();
    killed.kill();
    killed.waitForFinished();
    QProcess again;
    again.start(CAMDECK_CLI, transcodeArguments(root, event));
    ASSERT_TRUE(again.waitForFinished(300000));
    const QString stderrText = QString::fromUtf8(again.readAllStandardError());
    EXPECT_EQ(again.exitCode(), 0) << stderrText.toStdString();
    EXPECT_TRUE(stderrText.contains("undid an interrupted re-encoding")) << stderrText.toStdString();
    EXPECT_EQ(testing::checksums(event + "-original"), recorded);
    EXPECT_FALSE(QFileInfo::exists(event + "-original/" + batchJournalName));
    for (const QString& name : recorded | std::views::keys) {
        if (name.endsWith(".mp4")) {
            EXPECT_EQ(testing::probe(event + "/" + name).codec, "hevc") << name.toStdString();
        }
    }
}

} // namespace
} // namespace camdeck

#endif
