// SPDX-License-Identifier: GPL-3.0-or-later
// 6: the journal of an in-place batch, and recovery from every state a killed batch can leave: a batch
// whose outputs are all complete is finished, any other is undone, whatever cameras the video has.
#include "FootageFixture.h"
#include "transcoding/BatchJournal.h"
#include "transcoding/FolderSwitch.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

const QString stamp = "2021-05-01_12-34-56";

QStringList cameraFileNames(const QStringList& cameras) {
    QStringList names;
    for (const QString& camera : cameras) {
        names << stamp + "-" + camera + ".mp4";
    }
    return names;
}

class BatchJournalTest : public ::testing::Test {
protected:
    // An event of `cameras` in TeslaCam/SavedClips, and the state a batch over it leaves when it is
    // killed after the move: `complete` outputs whole under their names, the next one half written.
    QString interruptedBatch(const QStringList& cameras, int complete, bool partial) {
        const QString event = testing::makeEvent(root() + "/SavedClips", stamp, 1, cameras, 0.5);
        recorded_ = testing::checksums(event);
        const InPlaceFolders folders{event, event + "-original"};
        std::vector<TranscodeJobSpec> jobs;
        for (const QString& name : cameraFileNames(cameras)) {
            jobs.push_back({folders.originalsFolder + "/" + name, event + "/" + name});
        }
        QString error;
        EXPECT_TRUE(writeBatchJournal(event, batchJournal(folders, jobs), error)) << error.toStdString();
        EXPECT_TRUE(switchToOriginals(folders));
        for (int i = 0; i < complete; ++i) {
            EXPECT_TRUE(QFile::copy(jobs[std::size_t(i)].source, jobs[std::size_t(i)].destination));
        }
        if (partial && complete < int(jobs.size())) {
            QFile half(temporaryOutputPath(jobs[std::size_t(complete)].destination));
            EXPECT_TRUE(half.open(QIODevice::WriteOnly));
            half.write(QByteArray(48, 'x'));
        }
        return event;
    }
    QString root() const { return dir_.path() + "/TeslaCam"; }
    static bool hasJournal(const QString& folder) {
        return QFileInfo::exists(folder + "/" + batchJournalName);
    }

    QTemporaryDir dir_;
    std::map<QString, QByteArray> recorded_;
};

TEST_F(BatchJournalTest, TheJournalNamesTheFoldersAndTheFilesByNameOnly) {
    const InPlaceFolders folders{"/a/SavedClips/e", "/a/SavedClips/e-original"};
    QDir().mkpath(dir_.path() + "/e");
    QString error;
    ASSERT_TRUE(writeBatchJournal(
        dir_.path() + "/e",
        batchJournal(folders, {{"/a/SavedClips/e-original/1-front.mp4", "/a/SavedClips/e/1-front.mp4"}}),
        error));
    const auto journal = readBatchJournal(dir_.path() + "/e/" + batchJournalName);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->footageName, "e");
    EXPECT_EQ(journal->originalsName, "e-original");
    EXPECT_EQ(journal->files, QStringList{"1-front.mp4"});
    EXPECT_TRUE(removeBatchJournal(dir_.path() + "/e"));
    EXPECT_EQ(QDir(dir_.path() + "/e").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
}

TEST_F(BatchJournalTest, ABatchWithAnOutputMissingIsUndone) {
    const QString event = interruptedBatch(testing::fourCameras, 2, true);
    const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(root());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, RecoveredBatch::Outcome::restored);
    EXPECT_EQ(recovered[0].footageFolder, event);
    EXPECT_TRUE(recovered[0].line.contains("undid")) << recovered[0].line.toStdString();
    EXPECT_EQ(testing::checksums(event), recorded_); // exactly as recorded: no journal, no partial file
    EXPECT_FALSE(QFileInfo::exists(event + "-original"));
    EXPECT_TRUE(recoverInterruptedBatches(root()).empty()); // nothing left to do
}

TEST_F(BatchJournalTest, ABatchWhoseOutputsAreAllCompleteIsFinished) {
    const QString event = interruptedBatch(testing::fourCameras, 4, false);
    QFile(temporaryOutputPath(event + "/" + stamp + "-back.mp4")).open(QIODevice::WriteOnly); // a leftover
    const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(root());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, RecoveredBatch::Outcome::finished);
    EXPECT_FALSE(hasJournal(event + "-original"));
    EXPECT_EQ(testing::checksums(event + "-original"), recorded_);
    EXPECT_EQ(testing::checksums(event), recorded_); // the "re-encoded" files here are copies
}

TEST_F(BatchJournalTest, AnOutputCutOffUnderItsFinalNameIsNotComplete) {
    const QString event = interruptedBatch(testing::fourCameras, 4, false);
    QFile cut(event + "/" + stamp + "-front.mp4");
    ASSERT_TRUE(cut.resize(cut.size() / 3));
    ASSERT_EQ(recoverInterruptedBatches(root()).at(0).outcome, RecoveredBatch::Outcome::restored);
    EXPECT_EQ(testing::checksums(event), recorded_);
}

TEST_F(BatchJournalTest, KilledRightAfterTheMoveTheFootageFolderIsMadeAgain) {
    const QString event = interruptedBatch(testing::fourCameras, 0, false);
    ASSERT_TRUE(QDir(event).removeRecursively()); // as before the empty folder was made
    ASSERT_EQ(recoverInterruptedBatches(root()).at(0).outcome, RecoveredBatch::Outcome::restored);
    EXPECT_EQ(testing::checksums(event), recorded_);
}

TEST_F(BatchJournalTest, AJournalStillInTheFootageFolderMeansNothingWasMoved) {
    const QString event = testing::makeEvent(root() + "/SavedClips", stamp, 1, {"front"}, 0.5);
    const auto recorded = testing::checksums(event);
    QString error;
    ASSERT_TRUE(writeBatchJournal(event, batchJournal({event, event + "-original"}, {}), error));
    const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(root());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, RecoveredBatch::Outcome::nothingMoved);
    EXPECT_EQ(testing::checksums(event), recorded);
}

TEST_F(BatchJournalTest, EveryCameraFileTheVideoHasComesBackAlsoSixOfThem) {
    const QStringList six{"front", "back", "left_repeater", "right_repeater", "left_pillar", "right_pillar"};
    const QString event = interruptedBatch(six, 3, true);
    ASSERT_EQ(recoverInterruptedBatches(root()).at(0).outcome, RecoveredBatch::Outcome::restored);
    EXPECT_EQ(testing::checksums(event), recorded_);
    EXPECT_EQ(recorded_.size(), 8u); // six cameras, event.json and thumb.png
}

TEST_F(BatchJournalTest, AFolderWithFilesOfItsOwnIsNotTouchedAndTheJournalStays) {
    const QString event = interruptedBatch(testing::fourCameras, 1, false);
    QFile mine(event + "/notes.txt");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(root());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, RecoveredBatch::Outcome::failed);
    EXPECT_TRUE(recovered[0].line.contains("intact in")) << recovered[0].line.toStdString();
    auto originals = testing::checksums(event + "-original");
    EXPECT_EQ(originals.erase(QString::fromLatin1(batchJournalName)), 1u); // kept, to try again later
    EXPECT_EQ(originals, recorded_);
    EXPECT_TRUE(QFileInfo::exists(event + "/notes.txt"));
}

TEST_F(BatchJournalTest, BatchesOfSeveralFoldersAreEachRecoveredAndFolderOnlyFindsItsOwn) {
    const QString event = interruptedBatch(testing::fourCameras, 1, false);
    const QString recent = root() + "/RecentClips";
    QDir().mkpath(recent);
    testing::writeCamera(recent + "/2021-05-02_10-00-front.mp4", 0.5);
    const auto recentRecorded = testing::checksums(recent);
    const InPlaceFolders recentFolders{recent, recent + "-original"};
    QString error;
    ASSERT_TRUE(
        writeBatchJournal(recent,
                          batchJournal(recentFolders, {{recent + "-original/2021-05-02_10-00-front.mp4",
                                                        recent + "/2021-05-02_10-00-front.mp4"}}),
                          error));
    ASSERT_TRUE(switchToOriginals(recentFolders));

    const auto own = recoverBatchOf(recentFolders);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->outcome, RecoveredBatch::Outcome::restored);
    EXPECT_EQ(testing::checksums(recent), recentRecorded);
    EXPECT_TRUE(hasJournal(event + "-original")); // another folder's batch is left to its own recovery
    EXPECT_EQ(recoverInterruptedBatches(root()).size(), 1u);
    EXPECT_EQ(testing::checksums(event), recorded_);
}

} // namespace
} // namespace camdeck
