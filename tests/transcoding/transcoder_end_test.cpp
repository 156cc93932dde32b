// SPDX-License-Identifier: GPL-3.0-or-later
// A job ends once, whoever ends it first, and frees its slot once; a destination that runs out of
// space fails its job cleanly and the batch says so.
#include "FootageFixture.h"
#include "transcoding/BatchSemaphore.h"
#include "transcoding/SerialQueue.h"
#include "transcoding/TranscodePlan.h"
#include "transcoding/Transcoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace camdeck {
namespace {

struct CountingOwner : TranscoderOwner {
    int ended = 0;
    int failed = 0;
    std::atomic<int> stopped = 0;
    void transcoderEnded(const Transcoder&, bool success) override {
        ++ended;
        failed += success ? 0 : 1;
    }
    void transcoderStopped(const Transcoder&) override { ++stopped; }
};

TEST(TranscoderEnd, EndsOnceAndFreesItsSlotOnceWhoeverEndsItFirst) {
    QTemporaryDir dir;
    const QString source = dir.path() + "/2021-05-01_12-34-56-front.mp4";
    // Long enough that the job is still copying when the cancel comes, on however fast a machine.
    testing::writeCamera(source, 10.0, 320, 240);
    auto semaphore = std::make_shared<BatchSemaphore>();
    auto owner = std::make_shared<CountingOwner>();
    ASSERT_TRUE(semaphore->wait()); // the submitter's slot for this job
    auto job = std::make_shared<Transcoder>(dir.path() + "/out.mp4", media::Asset::open(source.toStdString()),
                                            std::make_shared<SerialQueue>("Serialization Queue"),
                                            std::make_shared<SerialQueue>("RW Video Serialization Queue"),
                                            semaphore, owner, 5.0f);
    job->start();
    // The cancel comes once the job writes (its hidden temporary file is there), not after a guessed
    // time: a job that had already ended would make this a test of something else.
    const QString partial = temporaryOutputPath(dir.path() + "/out.mp4");
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(partial) && owner->ended == 0 && waited.elapsed() < 60000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_TRUE(QFileInfo::exists(partial));
    job->finish(false); // the cancel, racing the job's own end
    job->finish(false);
    for (int i = 0; i < 100 && owner->stopped == 0; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(owner->ended, 1);
    EXPECT_EQ(owner->failed, 1);
    EXPECT_EQ(owner->stopped, 1);
    EXPECT_EQ(semaphore->available(), 3);
    job.reset();
    EXPECT_EQ(owner->stopped, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/out.mp4"));
    EXPECT_FALSE(QFileInfo::exists(partial));
}

// 7: a cancel in the middle of copying, repeated. When writing stops, the writer's feeding thread may
// leave a copy block queued on the RW queue; that block runs after the job is gone and must find it
// gone. (The old block called copySamples on a raw `this`: under `make sanitize`, a heap-use-after-free
// in every round.)
TEST(TranscoderEnd, ACopyBlockLeftQueuedByACancelNeverRunsOnAGoneJob) {
    QTemporaryDir dir;
    const QString source = dir.path() + "/2021-05-01_12-34-56-front.mp4";
    testing::writeCamera(source, 10.0, 320, 240);
    const QString out = dir.path() + "/out.mp4";
    const QString partial = temporaryOutputPath(out);
    auto mainQueue = std::make_shared<SerialQueue>("Serialization Queue");
    auto rwQueue = std::make_shared<SerialQueue>("RW Video Serialization Queue");
    int cancelledWhileCopying = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto semaphore = std::make_shared<BatchSemaphore>();
        auto owner = std::make_shared<CountingOwner>();
        ASSERT_TRUE(semaphore->wait());
        // Its own allocation (not make_shared), so that the job's memory is freed the moment the last
        // owner lets go, whatever weak references remain: a late block then touches freed memory.
        std::atomic<bool> destroyed = false;
        std::shared_ptr<Transcoder> job(new Transcoder(out, media::Asset::open(source.toStdString()),
                                                       mainQueue, rwQueue, semaphore, owner, 5.0f),
                                        [&destroyed](Transcoder* gone) {
                                            delete gone;
                                            destroyed = true;
                                        });
        job->start();
        for (int i = 0; i < 1000 && !QFileInfo::exists(partial); ++i) {
            QThread::msleep(5);
        }
        QThread::msleep(100); // copying
        // Hold the RW queue: the feeding thread's next copy block waits behind this.
        std::promise<void> release;
        std::shared_future<void> gate = release.get_future().share();
        rwQueue->async([gate] { gate.wait(); });
        QThread::msleep(100);
        job->finish(false); // the cancel
        for (int i = 0; i < 1000 && owner->stopped == 0; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        ASSERT_EQ(owner->stopped, 1);
        job.reset();
        for (int i = 0; i < 1000 && !destroyed; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        EXPECT_TRUE(destroyed); // nothing holds the job any more...
        release.set_value();    // ...when the block left on the queue runs
        rwQueue->drain();
        mainQueue->drain();
        QCoreApplication::processEvents();
        EXPECT_EQ(owner->ended, 1);
        cancelledWhileCopying += owner->failed;
        EXPECT_EQ(semaphore->available(), 3);
        EXPECT_FALSE(QFileInfo::exists(partial));
        QFile::remove(out);
    }
    EXPECT_GT(cancelledWhileCopying, 0);
}

#ifdef CAMDECK_CLI
TEST(TranscoderEnd, ADestinationWithoutSpaceFailsTheJobsAndTheBatchReportsIt) {
    QTemporaryDir dir;
    const QString event =
        testing::makeEvent(dir.path() + "/TeslaCam/SavedClips", "2021-05-01_12-34-56", 1, {"front"}, 2.0);
    const auto recorded = testing::checksums(event);
    QProcess child;
    // A file size limit stands in for a full drive: writes past it fail with EFBIG, as with ENOSPC.
    child.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    child.start(CAMDECK_CLI, {"transcode", dir.path() + "/TeslaCam", "--video", event});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 1);
    const QByteArray said = child.readAllStandardError();
    EXPECT_TRUE(said.contains("could not be re-encoded")) << said.toStdString();
    // All or nothing: the recordings are back under their folder's name, exactly as recorded.
    EXPECT_TRUE(said.contains("the recorded files are back in")) << said.toStdString();
    EXPECT_EQ(testing::checksums(event), recorded);
    EXPECT_FALSE(QFileInfo::exists(event + "-original"));
}
#endif

} // namespace
} // namespace camdeck
