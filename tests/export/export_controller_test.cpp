// SPDX-License-Identifier: GPL-3.0-or-later
#include "FootageFixture.h"
#include "WaitUntil.h"
#include "export/ExportController.h"
#include "media/ExportPreset.h"
#include "media/ExportSession.h"
#include "platform/Settings.h"
#include "transcoding/TranscodeController.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

// Runs ExportController against small generated recordings, with a real TranscodeController beside
// it, and checks the reported outcome, the files left on disk and the progress timer. The two
// controllers are joined by callbacks: a request to re-encode goes from the exporter to the
// transcoder, whose startExport hands the written files back to exportTranscoded, so a failed
// export can run through its whole second attempt here. Callbacks record what happened in the
// fixture's members. A test starts an export, waits with runUntil until an outcome is recorded,
// and then reads those members.
const QString defaultPreset = QString::fromLatin1(
    media::defaultExportPresetName.data(), static_cast<qsizetype>(media::defaultExportPresetName.size()));

// GoogleTest builds a new fixture for each test, so the counters and lists start empty and the
// footage lies in a temporary folder of its own.
class ExportControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two minutes from two cameras make 2 x 2 = 4 files of 0.5 s, which is where the tests get
        // 4 source files and a movie of 1.0 s.
        folder_ = testing::makeEvent(dir_.path(), "2021-05-01_12-34-56", 2, {"front", "left_repeater"}, 0.5);
        state_.currentRow = std::make_shared<TableRow>(false, folder_, QString(), QDateTime(), false,
                                                       QString(), QString("Saved Clips"), nullptr);
        ExportCallbacks callbacks;
        callbacks.showProgressSheet = [this](const QString& status) { statuses_ << status; };
        callbacks.endProgressSheet = [this] { ++sheetsEnded_; };
        callbacks.setProgress = [this](double percent) { lastPercent_ = percent; };
        // The request is logged before it is passed on, so a test can count re-encoding batches
        // and see which files each was given.
        callbacks.transcodeForExport = [this](const std::vector<QString>& sources) {
            transcodeRequests_.push_back(sources);
            transcoder_.transcodeForExport(sources);
        };
        callbacks.exportEnded = [this](ExportOutcome outcome, const QString&) {
            outcomes_.push_back(outcome);
        };
        exporter_.setCallbacks(callbacks);
        TranscodeCallbacks transcodeCallbacks;
        // Closes the loop: the files the transcoder wrote go back to the exporter for the second
        // attempt. Without this, a test with a failed first export would wait until its timeout.
        transcodeCallbacks.startExport = [this](const std::vector<QString>& written) {
            exporter_.exportTranscoded(written);
        };
        transcoder_.setCallbacks(transcodeCallbacks);
    }
    // The controllers go first (they are the last members): each cancels what still runs and waits for
    // its workers, so none outlives what it reports to.

    // Generous: a loaded machine, or a sanitizer build, takes many times as long as an idle one.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 300000) {
        // Tests wrap this in ASSERT_TRUE because the lines after it read outcomes_.front() or
        // depend on a finished file, which makes no sense after a timeout.
        return testing::waitUntil(done, timeoutMs);
    }
    // Sessions whose first `failures` exports fail (as with a preset nobody can encode), then real ones.
    void failFirstExports(int failures) {
        // Works by counting sessions. With failures = 1 the first call compares 0 < 1 and fails,
        // the second compares 1 < 1 and gets the real preset. Must be called before the export
        // starts, since sessions made earlier are not counted.
        exporter_.setSessionFactory([this, failures](media::Composition composition, std::string preset) {
            // Has to come before the composition is moved into the session below, as its sources
            // could not be relied on afterwards.
            exportedSources_.push_back(exportSourceFiles(composition));
            const bool fail = sessionsMade_++ < failures;
            return std::make_shared<media::ExportSession>(std::move(composition),
                                                          fail ? "no such preset" : preset);
        });
    }

    // Declared first and so destroyed last: the folder is removed after both controllers have
    // stopped working in it.
    QTemporaryDir dir_;
    QString folder_;
    ExportVideoState state_;
    QStringList statuses_;
    int sheetsEnded_ = 0;
    // Starts at -1, outside the range of a percentage, so that no report at all can be told from a
    // report of 0.
    double lastPercent_ = -1;
    int sessionsMade_ = 0;
    std::vector<std::vector<QString>> transcodeRequests_;
    std::vector<std::vector<QString>> exportedSources_;
    std::vector<ExportOutcome> outcomes_;
    TranscodeController transcoder_;
    // Built from state_, so it must be declared after it. Tests that assign a new
    // state_.currentRow before exporting rely on the exporter seeing that change.
    ExportController exporter_{state_};
};

TEST_F(ExportControllerTest, ExportsTheTiledMovieAndRemembersItsFolder) {
    const QString out = dir_.path() + "/out/trip.mp4";
    // QFile::open does not create missing folders, so the destination folder has to exist first.
    QDir().mkpath(dir_.path() + "/out");
    QFile(out).open(QIODevice::WriteOnly); // an old file at the destination is replaced
    exporter_.exportCurrentVideo(out, defaultPreset);
    // Read straight after the call, without waiting: the sheet and the timer must have started by
    // the time exportCurrentVideo returns. value(0) gives an empty string if no status came, so
    // the check fails instead of reading out of range.
    EXPECT_EQ(statuses_.value(0), "Exporting trip.mp4...");
    EXPECT_TRUE(exporter_.progressTimerActive());
    ASSERT_TRUE(runUntil([&] { return !outcomes_.empty(); }));

    EXPECT_EQ(outcomes_.front(), ExportOutcome::completed);
    EXPECT_FALSE(exporter_.progressTimerActive());
    EXPECT_DOUBLE_EQ(lastPercent_, 100.0);
    EXPECT_EQ(sheetsEnded_, 1);
    EXPECT_EQ(platform::Settings().defaultExportLocation().value_or(QString()), dir_.path() + "/out");
    const testing::ProbedVideo movie = testing::probe(out);
    ASSERT_TRUE(movie.ok);
    EXPECT_EQ(movie.width, 2560);
    EXPECT_EQ(movie.height, 1920);
    EXPECT_EQ(movie.frameRate, "30/1");
    EXPECT_NEAR(movie.duration, 1.0, 0.05); // two minutes of 0.5 s
}

TEST_F(ExportControllerTest, AFailedExportIsReencodedExportedAgainAndTheSiblingsDeletedAfter) {
    failFirstExports(1);
    // Taken before the export; comparing it again at the end shows both changed recordings and
    // leftover files.
    const auto recorded = testing::checksums(folder_);
    const QString out = dir_.path() + "/trip.mp4";
    exporter_.exportTo(out, defaultPreset);
    ASSERT_TRUE(runUntil([&] { return !outcomes_.empty(); }));

    // Comparing the whole list also proves that the failure of the first attempt was not reported
    // as an outcome of its own.
    EXPECT_EQ(outcomes_, std::vector<ExportOutcome>{ExportOutcome::completed});
    ASSERT_EQ(transcodeRequests_.size(), 1u);
    EXPECT_EQ(transcodeRequests_[0].size(), 4u); // each source file once
    // One session on the recordings and one on the re-encoded files. It is an ASSERT because the
    // loop below indexes the second entry.
    ASSERT_EQ(exportedSources_.size(), 2u);
    for (const QString& source : exportedSources_[1]) {
        EXPECT_TRUE(source.endsWith("-transcoded.mp4")) << source.toStdString();
    }
    EXPECT_EQ(testing::checksums(folder_), recorded); // siblings gone, recordings untouched
    EXPECT_NEAR(testing::probe(out).duration, 1.0, 0.05);
}

TEST_F(ExportControllerTest, AnExportOnReencodedFilesThatFailsAgainIsReportedAsFailed) {
    // Both the attempt on the recordings and the one on the re-encoded files fail: 0 < 2 and 1 <
    // 2.
    failFirstExports(2);
    exporter_.exportTo(dir_.path() + "/trip.mp4", defaultPreset);
    ASSERT_TRUE(runUntil([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(outcomes_, std::vector<ExportOutcome>{ExportOutcome::failed});
    EXPECT_EQ(transcodeRequests_.size(), 1u); // not re-encoded a second time
    EXPECT_EQ(sessionsMade_, 2);
}

TEST_F(ExportControllerTest, CancelWithoutASessionStillStopsTheTimer) {
    // This folder is not created, so there is no footage to build a session from.
    state_.currentRow = std::make_shared<TableRow>(false, dir_.path() + "/gone", QString(), QDateTime(),
                                                   false, QString(), QString(), nullptr);
    bool nothing = false;
    ExportCallbacks callbacks;
    callbacks.nothingToExport = [&] { nothing = true; };
    callbacks.exportEnded = [this](ExportOutcome outcome, const QString&) { outcomes_.push_back(outcome); };
    // Replaces the fixture's callbacks, so the sheet, progress and re-encoding callbacks set in
    // SetUp no longer record anything in this test.
    exporter_.setCallbacks(callbacks);
    exporter_.exportTo(dir_.path() + "/trip.mp4", defaultPreset);
    EXPECT_TRUE(nothing);
    EXPECT_FALSE(exporter_.exporter());
    EXPECT_TRUE(exporter_.progressTimerActive()); // the sheet stays until Cancel
    exporter_.cancelExport();
    EXPECT_FALSE(exporter_.progressTimerActive());
    // Checked without waiting: with no session to wind down, the cancelled outcome must be
    // reported before cancelExport returns.
    EXPECT_EQ(outcomes_, std::vector<ExportOutcome>{ExportOutcome::cancelled});
}

TEST_F(ExportControllerTest, CancelDuringAnExportCancelsTheSession) {
    exporter_.exportTo(dir_.path() + "/trip.mp4", defaultPreset);
    exporter_.cancelExport();
    // Here a session is running, so the test allows the outcome to arrive later, unlike the case
    // without a session.
    ASSERT_TRUE(runUntil([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(outcomes_.front(), ExportOutcome::cancelled);
    EXPECT_FALSE(exporter_.progressTimerActive());
    EXPECT_FALSE(QFileInfo::exists(dir_.path() + "/trip.mp4"));
}

TableRowPtr eventRow(const QString& folder) {
    return std::make_shared<TableRow>(false, folder, QString(), QDateTime(), false, QString(),
                                      QString("Saved Clips"), nullptr);
}

QByteArray contents(const QString& path) {
    // A file that cannot be opened gives the same empty result as an empty file, so compare
    // against text that is not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList hiddenFiles(const QString& folder) {
    // QDir::Hidden is needed for dot files to be listed on Unix, and the filter then drops the
    // ordinary files listed with them. What remains are the temporary files of exports.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\."));
}

// 1: only the files an export's own re-encoding batch wrote are ever deleted; a folder whose name holds
// "-transcoded" is footage like any other.
TEST_F(ExportControllerTest, AnExportKeepsEveryRecordingOfAFolderNamedTranscoded) {
    // The marker is in a parent folder's name, so every recording's path contains it although no
    // recording is a re-encoded file.
    const QString event = testing::makeEvent(dir_.path() + "/trip-transcoded", "2021-05-01_12-34-56", 2,
                                             {"front", "left_repeater"}, 0.5);
    state_.currentRow = eventRow(event);
    const auto recorded = testing::checksums(event);
    exporter_.exportTo(dir_.path() + "/trip.mp4", defaultPreset);
    ASSERT_TRUE(runUntil([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(outcomes_, std::vector<ExportOutcome>{ExportOutcome::completed});
    EXPECT_EQ(testing::checksums(event), recorded);
}

TEST_F(ExportControllerTest, AReencodedExportInAFolderNamedTranscodedDeletesOnlyWhatItsBatchWrote) {
    // One minute this time, hence the expected length of 0.5 s below.
    const QString event = testing::makeEvent(dir_.path() + "/trip-transcoded", "2021-05-01_12-34-56", 1,
                                             {"front", "left_repeater"}, 0.5);
    state_.currentRow = eventRow(event);
    const auto recorded = testing::checksums(event);
    failFirstExports(1);
    exporter_.exportTo(dir_.path() + "/trip.mp4", defaultPreset);
    ASSERT_TRUE(runUntil([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(outcomes_, std::vector<ExportOutcome>{ExportOutcome::completed});
    // Proves that the second attempt took place; without it the checksums would match simply
    // because nothing had been re-encoded or deleted.
    ASSERT_EQ(exportedSources_.size(), 2u);
    EXPECT_EQ(testing::checksums(event), recorded); // the recordings stay, the batch's siblings went
    EXPECT_NEAR(testing::probe(dir_.path() + "/trip.mp4").duration, 0.5, 0.05);
}

// 3: an export never deletes the earlier movie at its destination; only the finished one replaces it.
TEST_F(ExportControllerTest, AnEarlierMovieStaysUntilTheFinishedOneReplacesIt) {
    const QString out = dir_.path() + "/trip.mp4";
    {
        // The inner scope closes the file, which flushes the text to disk before the export
        // starts.
        QFile earlier(out);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier movie");
    }
    exporter_.exportTo(out, defaultPreset);
    EXPECT_EQ(contents(out), "the earlier movie"); // still there while the new one is made
    exporter_.cancelExport();
    ASSERT_TRUE(runUntil([&] { return !outcomes_.empty(); }));
    EXPECT_EQ(outcomes_, std::vector<ExportOutcome>{ExportOutcome::cancelled});
    EXPECT_EQ(contents(out), "the earlier movie"); // a cancelled export leaves it
    EXPECT_EQ(hiddenFiles(dir_.path()), QStringList{});

    exporter_.exportTo(out, defaultPreset);
    // The cancelled outcome is still in the list, so waiting for a list that is not empty would
    // return at once; the second entry marks the end of this export.
    ASSERT_TRUE(runUntil([&] { return outcomes_.size() == 2; }));
    EXPECT_EQ(outcomes_.back(), ExportOutcome::completed);
    EXPECT_NEAR(testing::probe(out).duration, 1.0, 0.05);
    EXPECT_EQ(hiddenFiles(dir_.path()), QStringList{});
}

// 4: two exports to one destination at once each write a temporary file of their own.
TEST_F(ExportControllerTest, TwoExportsToOneDestinationAtOnceBothComplete) {
    const QString out = dir_.path() + "/trip.mp4";
    // A copy of the state, so the second controller has its own while both point at the same event
    // row.
    ExportVideoState otherState = state_;
    ExportController other(otherState);
    std::vector<ExportOutcome> otherOutcomes;
    ExportCallbacks callbacks;
    callbacks.exportEnded = [&](ExportOutcome outcome, const QString&) { otherOutcomes.push_back(outcome); };
    other.setCallbacks(callbacks);
    exporter_.exportTo(out, defaultPreset);
    other.exportTo(out, defaultPreset);
    // While both run, each has a temporary file of its own beside the destination.
    QSet<QString> temporaries;
    ASSERT_TRUE(runUntil([&] {
        // Temporary files vanish when the exports end, so the names are gathered on each poll
        // while waiting. The set counts a name once however often it is seen, and two names in
        // total mean the exports did not share a file.
        for (const QString& name : hiddenFiles(dir_.path())) {
            temporaries.insert(name);
        }
        return !outcomes_.empty() && !otherOutcomes.empty();
    }));
    EXPECT_EQ(temporaries.size(), 2) << temporaries.values().join(", ").toStdString();
    EXPECT_EQ(outcomes_, std::vector<ExportOutcome>{ExportOutcome::completed});
    EXPECT_EQ(otherOutcomes, std::vector<ExportOutcome>{ExportOutcome::completed});
    // Whichever export finished last, the destination must hold one whole, readable movie and not
    // a mixture of both.
    const testing::ProbedVideo movie = testing::probe(out);
    ASSERT_TRUE(movie.ok);
    EXPECT_NEAR(movie.duration, 1.0, 0.05);
    EXPECT_EQ(hiddenFiles(dir_.path()), QStringList{});
}

} // namespace
} // namespace camdeck
