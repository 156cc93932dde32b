// A job ends once, whoever ends it first, and frees its slot once; a destination that runs out of
// space fails its job cleanly and the batch says so.
#include "FootageFixture.h"
#include "library/Diagnostics.h"
#include "transcoding/BatchSemaphore.h"
#include "transcoding/SerialQueue.h"
#include "transcoding/Transcoder.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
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
    const DiagnosticWriter previous = setDiagnosticWriter([](const QString&) {});
    QTemporaryDir dir;
    const QString source = dir.path() + "/2021-05-01_12-34-56-front.mp4";
    testing::writeCamera(source, 2.0);
    auto semaphore = std::make_shared<BatchSemaphore>();
    auto owner = std::make_shared<CountingOwner>();
    ASSERT_TRUE(semaphore->wait()); // the submitter's slot for this job
    auto job = std::make_shared<Transcoder>(dir.path() + "/out.mp4", media::Asset::open(source.toStdString()),
                                            std::make_shared<SerialQueue>("Serialization Queue"),
                                            std::make_shared<SerialQueue>("RW Video Serialization Queue"),
                                            semaphore, owner, 5.0f);
    job->start();
    QThread::msleep(50);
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
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/.out.mp4.partial"));
    setDiagnosticWriter(previous);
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
    EXPECT_TRUE(child.readAllStandardError().contains("could not be re-encoded"));
    EXPECT_EQ(testing::checksums(event + "-original"), recorded);
    EXPECT_EQ(QDir(event).entryList({"*.mp4", ".*.partial"}, QDir::Files | QDir::Hidden), QStringList{});
}
#endif

} // namespace
} // namespace camdeck
