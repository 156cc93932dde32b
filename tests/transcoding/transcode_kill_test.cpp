// Kills `camdeck-cli transcode` with SIGKILL at random moments of an in-place batch and checks that no
// recorded byte is lost: every recorded file is intact in the originals folder (or still in place when
// the folder was not moved yet), and every camera file under its final name in the new folder is whole.
#include "FootageFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <random>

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

        const bool moved = QFileInfo::exists(event + "-original");
        EXPECT_EQ(testing::checksums(moved ? event + "-original" : event), recorded);
        if (!moved) {
            continue;
        }
        for (const QString& name : QDir(event).entryList({"*.mp4"}, QDir::Files)) {
            const testing::ProbedVideo output = testing::probe(event + "/" + name);
            EXPECT_TRUE(output.ok) << name.toStdString();
            EXPECT_EQ(output.codec, "hevc") << name.toStdString();
            EXPECT_EQ(output.frames, testing::probe(event + "-original/" + name).frames)
                << name.toStdString();
        }
    }
}

} // namespace
} // namespace camdeck

#endif
