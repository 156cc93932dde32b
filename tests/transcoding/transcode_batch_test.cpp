// SPDX-License-Identifier: GPL-3.0-or-later
#include "FootageFixture.h"
#include "WaitUntil.h"
#include "transcoding/TranscodeController.h"
#include "transcoding/Transcoder.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using testing::checksums;
using testing::probe;

// Checks re-encoding from the pure helpers for bit rate, frame count and output settings up to
// whole batches run on generated footage in a temporary folder. The batch tests start the
// controller, wait until its batchEnded callback has stored a result, then compare the files on
// disk with checksums taken beforehand. In-place batches are expected to leave the recordings in a
// sibling folder ending in "-original", or to put them back on cancel, while export batches write
// "-transcoded" files beside their sources.
TEST(Transcoder, BitRateAndExpectedFrames) {
    EXPECT_EQ(transcodeBitRate(5.0f), 5000000);
    EXPECT_EQ(transcodeBitRate(2.5f), 2500000);
    // 600000 ticks at 10000 per second are 60 s, and 60 s at 30 frames per second give 1800
    // frames.
    EXPECT_EQ(expectedFrameCount(media::MediaTime(600000, 10000), 30.0f), 1800);
    EXPECT_EQ(expectedFrameCount(media::MediaTime(60, 1), 36.0f), 2160);
}

TEST(Transcoder, SettingsKeepTheSourcesPictureFacts) {
    media::AssetTrack track;
    track.naturalSize = {1448, 938};
    track.nominalFrameRate = 36;
    track.timeRange = {media::MediaTime(0, 10000), media::MediaTime(600000, 10000)};
    // The clean aperture is smaller than the 1448x938 picture. The output must keep the full size
    // and carry the aperture along separately, not crop to 1440x930.
    track.formatFacts.cleanAperture = media::CleanAperture{1440, 930, 0, 0};
    track.formatFacts.fullRange = true;
    const media::VideoOutputSettings s = transcodeOutputSettings(track, 5.0f);
    EXPECT_EQ(s.codec, media::VideoCodec::hevc);
    EXPECT_EQ(s.codecTag, "hvc1");
    EXPECT_EQ(s.width, 1448);
    EXPECT_EQ(s.height, 938);
    EXPECT_EQ(s.averageBitRate, 5000000);
    EXPECT_EQ(s.cleanAperture, track.formatFacts.cleanAperture);
    // The track above sets no pixel aspect ratio, so the output must not invent one.
    EXPECT_FALSE(s.pixelAspectRatio.has_value());
    EXPECT_TRUE(s.fullRange);
    EXPECT_EQ(s.timeScale, 10000);
}

// Records what the controller reports: the callbacks count calls or keep the latest values in the
// members below, and the tests read those after waiting for results_ to fill.
class TranscodeBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        TranscodeCallbacks callbacks;
        callbacks.showProgressSheet = [this] { ++sheetsShown_; };
        callbacks.endProgressSheet = [this] { ++sheetsEnded_; };
        callbacks.setStatus = [this](const QString& status) { statuses_ << status; };
        callbacks.setProgress = [this](double percent) { lastPercent_ = percent; };
        callbacks.reloadVideo = [this] {
            ++reloads_;
            // Looked up during the callback itself, because a check after the batch could not tell
            // whether the folders were switched before or after the reload.
            originalsExistedAtReload_ = QFileInfo::exists(controller_.transcodeOriginalUrl());
        };
        callbacks.startExport = [this](const std::vector<QString>&) { ++exportsStarted_; };
        callbacks.batchEnded = [this](const TranscodeBatchResult& result) { results_.push_back(result); };
        controller_.setCallbacks(callbacks);
    }
    // The controller goes first (it is the last member): it cancels a batch that still runs and waits
    // for its jobs, so no worker outlives what it reports to.

    // Generous: a loaded machine, or a sanitizer build, takes many times as long as an idle one.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 300000) {
        return testing::waitUntil(done, timeoutMs);
    }
    static TableRow eventRow(const QString& folder) {
        return TableRow(false, folder, {}, {}, false, {}, "Saved Clips", nullptr);
    }

    // Declared first and so destroyed last: the folder is still there while the controller winds
    // down.
    QTemporaryDir dir_;
    std::vector<TranscodeBatchResult> results_;
    QStringList statuses_;
    int sheetsShown_ = 0;
    int sheetsEnded_ = 0;
    int reloads_ = 0;
    int exportsStarted_ = 0;
    bool originalsExistedAtReload_ = false;
    // Starts outside the percent range, so a batch that never reports progress cannot pass for one
    // that reported 0.
    double lastPercent_ = -1;
    TranscodeController controller_;
};

TEST_F(TranscodeBatchTest, AnEventIsReencodedInPlaceKeepingEveryRecordedByte) {
    const QString event = testing::makeEvent(dir_.path(), "2021-05-01_12-34-56", 2, testing::fourCameras);
    // Must be taken before the batch starts, since the folder's videos are replaced by it.
    const auto recorded = checksums(event);

    controller_.transcodeCurrentVideo(eventRow(event), 2.5f);
    ASSERT_TRUE(runUntil([&] { return !results_.empty(); }));

    const TranscodeBatchResult& result = results_.front();
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.failedJobs, 0) << (result.failures.empty() ? "" : result.failures.front().toStdString());
    // Two minutes of four cameras make 2 x 4 = 8 jobs.
    EXPECT_EQ(controller_.totalTranscodeCount(), 8);
    EXPECT_EQ(controller_.currentTranscodeCount(), 8);
    EXPECT_TRUE(controller_.hasBackVideo());
    EXPECT_DOUBLE_EQ(lastPercent_, 100.0);
    EXPECT_EQ(sheetsShown_, 1);
    EXPECT_EQ(sheetsEnded_, 1);
    EXPECT_EQ(reloads_, 1);
    EXPECT_TRUE(statuses_.first().startsWith("Transcoding 2021-05-01_12-34-56-"));

    // The recorded files, untouched, under the originals folder.
    EXPECT_EQ(checksums(event + "-original"), recorded);
    // The footage folder: the same names, now HEVC of the same size and frame count, nothing hidden.
    const auto reencoded = checksums(event);
    ASSERT_EQ(reencoded.size(), recorded.size());
    for (const auto& [name, sum] : recorded) {
        ASSERT_TRUE(reencoded.count(name)) << name.toStdString();
        // Files other than videos are not re-encoded, yet they must be in the footage folder again
        // with the same bytes, as well as among the originals.
        if (!name.endsWith(".mp4")) {
            EXPECT_EQ(reencoded.at(name), sum);
            continue;
        }
        const testing::ProbedVideo source = probe(event + "-original/" + name);
        const testing::ProbedVideo output = probe(event + "/" + name);
        ASSERT_TRUE(output.ok) << name.toStdString();
        EXPECT_EQ(output.codec, "hevc");
        EXPECT_EQ(output.tag, "hvc1");
        EXPECT_EQ(output.width, source.width);
        EXPECT_EQ(output.height, source.height);
        EXPECT_EQ(output.frames, source.frames) << name.toStdString();
        EXPECT_EQ(output.colorRange, source.colorRange);
    }
}

TEST_F(TranscodeBatchTest, RecentClipsMoveAsAFolderAndOnlyTheVideosMinutesComeBack) {
    const QString recent = dir_.path() + "/TeslaCam/RecentClips";
    QDir().mkpath(recent);
    // 12-34 and 12-35 are consecutive minutes and form one video; 14-00 lies apart from them.
    // Three files therefore move to the originals folder, but only two are re-encoded and come
    // back.
    for (const char* stamp : {"2021-05-01_12-34", "2021-05-01_12-35", "2021-05-01_14-00"}) {
        testing::writeCamera(recent + "/" + stamp + "-front.mp4", 0.5);
    }
    const auto recorded = checksums(recent);
    controller_.transcodeCurrentVideo(
        TableRow(false, recent + "/2021-05-01_12-34", {}, {}, true, {}, "Recent Clips", nullptr));
    ASSERT_TRUE(runUntil([&] { return !results_.empty(); }));

    EXPECT_EQ(results_.front().totalJobs, 2);
    EXPECT_EQ(checksums(recent + "-original"), recorded);
    EXPECT_EQ(QDir(recent).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"2021-05-01_12-34-front.mp4", "2021-05-01_12-35-front.mp4"}));
    EXPECT_EQ(probe(recent + "/2021-05-01_12-35-front.mp4").codec, "hevc");
}

TEST_F(TranscodeBatchTest, CancelEndsTheJobsAndGivesTheRecordingsTheirFolderBack) {
    const QString event =
        testing::makeEvent(dir_.path(), "2021-05-01_12-34-56", 2, testing::fourCameras, 3.0);
    const auto recorded = checksums(event);

    controller_.transcodeCurrentVideo(eventRow(event));
    // Waits for a transcoder to exist, so that the cancel hits a batch with jobs under way and
    // folders to switch back.
    ASSERT_TRUE(runUntil([&] { return !controller_.currentTranscoders().empty(); }));
    controller_.cancelTranscodeProgressButtonClick();
    EXPECT_TRUE(controller_.transcodingCanceled());
    ASSERT_TRUE(runUntil([&] { return !results_.empty(); }));

    const TranscodeBatchResult& result = results_.front();
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.restored);
    EXPECT_EQ(results_.size(), 1u);
    // Reloaded once, and only after the folders were switched back.
    EXPECT_EQ(reloads_, 1);
    EXPECT_FALSE(originalsExistedAtReload_);
    EXPECT_EQ(checksums(event), recorded);
    EXPECT_FALSE(QFileInfo::exists(event + "-original"));

    // Late reports of the cancelled jobs change nothing.
    runUntil([] { return false; }, 300);
    EXPECT_EQ(results_.size(), 1u);
    EXPECT_LE(controller_.currentTranscodeCount(), controller_.totalTranscodeCount());
}

TEST_F(TranscodeBatchTest, AnExportBatchReencodesEachFileOnceAndCountsUnreadableFilesAsFailed) {
    const QString source = dir_.path() + "/2021-05-01_12-34-56-front.mp4";
    testing::writeCamera(source, 0.5);
    const QString stub = dir_.path() + "/2021-05-01_12-34-56-back.mp4";
    // Opening for writing creates the file, and the temporary closes it at the end of the
    // statement.
    QFile(stub).open(QIODevice::WriteOnly); // zero bytes, as the car sometimes leaves them

    // Three entries but two distinct files: the repeated source must collapse into one job, which
    // gives the total of 2 below.
    controller_.transcodeForExport({source, stub, source});
    ASSERT_TRUE(runUntil([&] { return !results_.empty(); }));

    EXPECT_TRUE(controller_.transcodingForExport());
    EXPECT_EQ(controller_.totalTranscodeCount(), 2);
    EXPECT_EQ(results_.front().failedJobs, 1);
    // One failed file does not hold back the export of the rest.
    EXPECT_EQ(exportsStarted_, 1);
    EXPECT_EQ(reloads_, 0);
    const testing::ProbedVideo output = probe(dir_.path() + "/2021-05-01_12-34-56-front-transcoded.mp4");
    EXPECT_EQ(output.tag, "hvc1");
    EXPECT_EQ(output.frames, probe(source).frames);
    EXPECT_FALSE(QFileInfo::exists(dir_.path() + "/2021-05-01_12-34-56-back-transcoded.mp4"));
}

TEST_F(TranscodeBatchTest, NothingToReencodeEndsTheBatchAtOnce) {
    controller_.transcodeForExport({});
    // Checked without waiting: with no jobs to run, batchEnded has to be called before
    // transcodeForExport() returns.
    EXPECT_EQ(results_.size(), 1u);
    EXPECT_FALSE(results_.front().message.isEmpty());
    // The sheet is ended even for an empty batch, so the user is not left with an open one.
    EXPECT_EQ(sheetsEnded_, 1);
    EXPECT_EQ(exportsStarted_, 0);
    EXPECT_FALSE(controller_.isRunning());

    const QString empty = dir_.path() + "/2021-05-01_12-34-56";
    QDir().mkpath(empty);
    controller_.transcodeCurrentVideo(eventRow(empty));
    // Counts on from the export call above, whose result is still in the list, so this empty event
    // folder added exactly one.
    EXPECT_EQ(results_.size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(empty + "-original")); // nothing was moved
}

} // namespace
} // namespace camdeck
