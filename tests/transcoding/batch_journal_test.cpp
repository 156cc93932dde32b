// SPDX-License-Identifier: GPL-3.0-or-later
// 6: the journal of an in-place batch, and recovery from every state a killed batch can leave: a batch
// whose outputs are all complete is finished, any other is undone, whatever cameras the video has.
#include "FootageFixture.h"
#include "transcoding/BackgroundRecovery.h"
#include "transcoding/BatchJournal.h"
#include "transcoding/FolderSwitch.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace camdeck {
namespace {

// Leaves event folders as a killed batch would, runs the recovery, and compares checksums with
// those taken before the batch. A batch writes its journal into the footage folder, moves that
// folder's content to "-original", then writes outputs under the old names; interruptedBatch stops
// this at a chosen point. RefusedJournalTest plants journals by hand and expects that nothing
// changes on the drive or beside it. The remaining tests cover parsing and writing the journal,
// the command line, and recovery on a worker thread.
const QString stamp = "2021-05-01_12-34-56";

// Keeps the order of the cameras, so job number i in interruptedBatch belongs to camera number i.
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
        // Taken before the journal is written and before anything moves, so equality with
        // recorded_ later also proves that no journal or partial file was left.
        recorded_ = testing::checksums(event);
        const InPlaceFolders folders{event, event + "-original"};
        std::vector<TranscodeJobPlan> jobs;
        for (const QString& name : cameraFileNames(cameras)) {
            // The source names a place in the originals folder, where the file will be only after
            // switchToOriginals below.
            jobs.push_back({folders.originalsFolder + "/" + name, event + "/" + name});
        }
        QString error;
        // The journal has to be written before the move, because it travels with the folder's
        // content and is later looked for in the originals folder. EXPECT is used since ASSERT
        // does not compile in a function that returns a value.
        EXPECT_TRUE(writeBatchJournal(event, batchJournal(folders, jobs), error)) << error.toStdString();
        EXPECT_TRUE(switchToOriginals(folders));
        for (int i = 0; i < complete; ++i) {
            // Copies of the originals play the part of finished outputs: they are whole videos,
            // and their checksums are known in advance.
            EXPECT_TRUE(QFile::copy(jobs[std::size_t(i)].source, jobs[std::size_t(i)].destination));
        }
        // With complete = 2 and four cameras, the third job gets the half-written file. When every
        // job is complete there is no next one, and partial has no effect.
        if (partial && complete < int(jobs.size())) {
            QFile half(temporaryOutputPath(jobs[std::size_t(complete)].destination));
            EXPECT_TRUE(half.open(QIODevice::WriteOnly));
            half.write(QByteArray(48, 'x'));
        }
        return event;
    }
    // One level below the temporary folder, so a test can also put things beside the footage
    // folder.
    QString root() const { return dir_.path() + "/TeslaCam"; }
    static bool hasJournal(const QString& folder) {
        return QFileInfo::exists(folder + "/" + batchJournalName);
    }

    QTemporaryDir dir_;
    // Checksums of the event as recorded, set by interruptedBatch; tests that do not call it keep
    // their own copy.
    std::map<QString, QByteArray> recorded_;
};

TEST_F(BatchJournalTest, TheJournalNamesTheFoldersAndTheFilesByNameOnly) {
    // These paths differ from the folder the journal is written to. Only the last part of each is
    // kept, so "/a/SavedClips/e" is stored as "e".
    const InPlaceFolders folders{"/a/SavedClips/e", "/a/SavedClips/e-original"};
    QDir().mkpath(dir_.path() + "/e");
    QString error;
    ASSERT_TRUE(writeBatchJournal(dir_.path() + "/e",
                                  batchJournal(folders, {{"/a/SavedClips/e-original/" + stamp + "-front.mp4",
                                                          "/a/SavedClips/e/" + stamp + "-front.mp4"}}),
                                  error));
    const auto journal = readBatchJournal(dir_.path() + "/e/" + batchJournalName);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->footageName, "e");
    EXPECT_EQ(journal->originalsName, "e-original");
    EXPECT_EQ(journal->files, QStringList{stamp + "-front.mp4"});
    EXPECT_TRUE(removeBatchJournal(dir_.path() + "/e"));
    // The folder must be quite empty, so removing the journal may leave no temporary file either.
    EXPECT_EQ(QDir(dir_.path() + "/e").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
}

TEST_F(BatchJournalTest, ABatchWithAnOutputMissingIsUndone) {
    // Front and left_repeater are whole, right_repeater is half written and back was not started,
    // so the batch cannot be finished and has to be undone.
    const QString event = interruptedBatch(testing::fourCameras, 2, true);
    const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(root());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, RecoveredBatch::Outcome::restored);
    EXPECT_EQ(recovered[0].footageFolder, event);
    EXPECT_TRUE(recovered[0].line.contains("undid")) << recovered[0].line.toStdString();
    EXPECT_EQ(testing::checksums(event), recorded_); // exactly as recorded: no journal, no partial file
    EXPECT_FALSE(QFileInfo::exists(event + "-original"));
    // A second run finds no batch, which shows that the first one removed the journal along with
    // the originals folder.
    EXPECT_TRUE(recoverInterruptedBatches(root()).empty()); // nothing left to do
}

TEST_F(BatchJournalTest, ABatchWhoseOutputsAreAllCompleteIsFinished) {
    const QString event = interruptedBatch(testing::fourCameras, 4, false);
    // An empty temporary file next to four whole outputs. It must not make the batch count as
    // incomplete, and the checksums below show that it is cleared away.
    QFile(temporaryOutputPath(event + "/" + stamp + "-back.mp4")).open(QIODevice::WriteOnly); // a leftover
    const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(root());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, RecoveredBatch::Outcome::finished);
    EXPECT_FALSE(hasJournal(event + "-original"));
    // Finishing keeps the originals folder with everything recorded in it and takes only the
    // journal out.
    EXPECT_EQ(testing::checksums(event + "-original"), recorded_);
    // recorded_ also holds event.json and thumb.png, which interruptedBatch does not copy itself,
    // so both folders must end up with them.
    EXPECT_EQ(testing::checksums(event), recorded_); // the "re-encoded" files here are copies
}

TEST_F(BatchJournalTest, AnOutputCutOffUnderItsFinalNameIsNotComplete) {
    const QString event = interruptedBatch(testing::fourCameras, 4, false);
    QFile cut(event + "/" + stamp + "-front.mp4");
    // The file keeps its final name but only a third of its bytes. Recovery therefore has to look
    // at the content; four files under the right names are not enough to call the batch finished.
    ASSERT_TRUE(cut.resize(cut.size() / 3));
    ASSERT_EQ(recoverInterruptedBatches(root()).at(0).outcome, RecoveredBatch::Outcome::restored);
    EXPECT_EQ(testing::checksums(event), recorded_);
}

TEST_F(BatchJournalTest, KilledRightAfterTheMoveTheFootageFolderIsMadeAgain) {
    const QString event = interruptedBatch(testing::fourCameras, 0, false);
    // The originals folder with the journal is now all there is, so recovery must work without the
    // footage folder being there.
    ASSERT_TRUE(QDir(event).removeRecursively()); // as before the empty folder was made
    ASSERT_EQ(recoverInterruptedBatches(root()).at(0).outcome, RecoveredBatch::Outcome::restored);
    EXPECT_EQ(testing::checksums(event), recorded_);
}

TEST_F(BatchJournalTest, AJournalStillInTheFootageFolderMeansNothingWasMoved) {
    const QString event = testing::makeEvent(root() + "/SavedClips", stamp, 1, {"front"}, 0.5);
    const auto recorded = testing::checksums(event);
    QString error;
    // No switch follows, so the journal still lies beside the recordings. It is the journal's
    // place that tells recovery that nothing was moved.
    ASSERT_TRUE(writeBatchJournal(event, batchJournal({event, event + "-original"}, {}), error));
    const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(root());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, RecoveredBatch::Outcome::nothingMoved);
    // The checksums date from before the journal was written, so equality means that recovery
    // removed it.
    EXPECT_EQ(testing::checksums(event), recorded);
}

TEST_F(BatchJournalTest, AJournalKilledWhileWrittenLeavesNothingBehind) {
    const QString event = testing::makeEvent(root() + "/SavedClips", stamp, 1, {"front"}, 0.5);
    const auto recorded = testing::checksums(event);
    // The name the journal has while it is being written. It holds broken JSON here, yet recovery
    // reports the folder as a batch in which nothing moved and deletes the file.
    QFile half(event + "/" + batchJournalName + ".new");
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(R"({"footage":)");
    half.close();
    const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(root());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, RecoveredBatch::Outcome::nothingMoved);
    EXPECT_EQ(testing::checksums(event), recorded);
}

TEST_F(BatchJournalTest, EveryCameraFileTheVideoHasComesBackAlsoSixOfThem) {
    const QStringList six{"front", "back", "left_repeater", "right_repeater", "left_pillar", "right_pillar"};
    // Three of the six outputs are whole and the fourth, right_repeater, is half written.
    const QString event = interruptedBatch(six, 3, true);
    ASSERT_EQ(recoverInterruptedBatches(root()).at(0).outcome, RecoveredBatch::Outcome::restored);
    EXPECT_EQ(testing::checksums(event), recorded_);
    EXPECT_EQ(recorded_.size(), 8u); // six cameras, event.json and thumb.png
}

TEST_F(BatchJournalTest, AFolderWithFilesOfItsOwnIsNotTouchedAndTheJournalStays) {
    const QString event = interruptedBatch(testing::fourCameras, 1, false);
    // A file that no batch wrote. Undoing the batch would have to replace the footage folder, so
    // recovery must give up and leave both folders alone.
    QFile mine(event + "/notes.txt");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(root());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].outcome, RecoveredBatch::Outcome::failed);
    EXPECT_TRUE(recovered[0].line.contains("intact in")) << recovered[0].line.toStdString();
    auto originals = testing::checksums(event + "-original");
    // erase() returns 1 only if the journal was there. Taking it out of the map also lets the rest
    // be compared with recorded_ on the next line.
    EXPECT_EQ(originals.erase(QString::fromLatin1(batchJournalName)), 1u); // kept, to try again later
    EXPECT_EQ(originals, recorded_);
    EXPECT_TRUE(QFileInfo::exists(event + "/notes.txt"));
}

TEST_F(BatchJournalTest, BatchesOfSeveralFoldersAreEachRecoveredAndFolderOnlyFindsItsOwn) {
    const QString event = interruptedBatch(testing::fourCameras, 1, false);
    const QString recent = root() + "/RecentClips";
    QDir().mkpath(recent);
    // RecentClips names carry no seconds, so the journal has to accept this shorter stamp as well.
    testing::writeCamera(recent + "/2021-05-02_10-00-front.mp4", 0.5);
    const auto recentRecorded = testing::checksums(recent);
    const InPlaceFolders recentFolders{recent, recent + "-original"};
    QString error;
    ASSERT_TRUE(
        writeBatchJournal(recent,
                          batchJournal(recentFolders, {{recent + "-original/2021-05-02_10-00-front.mp4",
                                                        recent + "/2021-05-02_10-00-front.mp4"}}),
                          error));
    // No output is written after the move, so this batch can only be undone.
    ASSERT_TRUE(switchToOriginals(recentFolders));

    // Recovers this one pair of folders. The event's batch has to stay as it is, which its journal
    // still being there confirms below.
    const auto own = recoverBatchOf(recentFolders);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->outcome, RecoveredBatch::Outcome::restored);
    EXPECT_EQ(testing::checksums(recent), recentRecorded);
    EXPECT_TRUE(hasJournal(event + "-original")); // another folder's batch is left to its own recovery
    // Just the event's batch is left, since the one in RecentClips was already dealt with.
    EXPECT_EQ(recoverInterruptedBatches(root()).size(), 1u);
    EXPECT_EQ(testing::checksums(event), recorded_);
}

// A journal is a claim: anything it says that a batch of its own folder could not have written refuses
// it, and nothing anywhere changes.
class RefusedJournalTest : public BatchJournalTest {
protected:
    // Sets out things that a wrong recovery could damage: a real event on the drive, and a folder
    // outside it with an event.json and a camera file of the very names a journal could claim. The
    // link L in SavedClips leads to that outside folder.
    void SetUp() override {
        event_ = testing::makeEvent(root() + "/SavedClips", stamp, 1, {"front", "back"}, 0.5);
        QDir().mkpath(outside() + "/" + stamp); // a folder of the computer, beside the drive
        QFile notes(outside() + "/notes.txt");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("keep");
        notes.close();
        ASSERT_TRUE(QFile::copy(event_ + "/event.json", outside() + "/event.json"));
        ASSERT_TRUE(QFile::copy(event_ + "/" + stamp + "-front.mp4", outside() + "/" + stamp + "-front.mp4"));
        // checksums does not follow this link, so the outside files are counted once, under their
        // own path.
        ASSERT_TRUE(QFile::link(outside(), root() + "/SavedClips/L"));
    }
    QString outside() const { return dir_.path() + "/outside"; }
    // WriteOnly truncates, so planting again in the same folder replaces the journal before it.
    // The file is closed when the function ends, before recovery reads it.
    void plant(const QString& folder, const QByteArray& text) {
        QDir().mkpath(folder);
        QFile journal(folder + "/" + batchJournalName);
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(text);
    }
    // Recovers the drive and checks that the journal was refused and nothing changed anywhere.
    void expectRefused(const QString& recoverFolder) {
        // Covers the whole temporary folder with the planted journal in it, so the comparison at
        // the end also fails if the journal was deleted or a file outside the drive was touched.
        const auto before = testing::checksums(dir_.path());
        const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(recoverFolder);
        // Exactly one result is expected, so a refused journal is still reported, and no other
        // journal may be lying about when this is called.
        ASSERT_EQ(recovered.size(), 1u);
        EXPECT_EQ(recovered[0].outcome, RecoveredBatch::Outcome::failed);
        EXPECT_TRUE(recovered[0].line.contains("nothing was changed") ||
                    recovered[0].line.contains("intact in"))
            << recovered[0].line.toStdString();
        EXPECT_EQ(testing::checksums(dir_.path()), before);
    }
    QString event_;
};

TEST_F(RefusedJournalTest, FolderNamesOtherThanItsOwnPairAreRefused) {
    const QString saved = root() + "/SavedClips";
    // A well-formed camera file name, so the refusal has to come from the folder names and not
    // from the list.
    const QString files = R"(["2021-05-01_12-34-56-front.mp4"])";
    struct Case {
        QString folder;
        QString footage;
        QString originals;
    };
    const Case cases[] = {
        {saved + "/E-original", "L", "E-original"},          // a link out of the drive
        {saved + "/L-original", "L", "L-original"},          // the pair, but one is a link
        {saved + "/X-original", stamp, stamp + "-original"}, // another event's folder
        {saved + "/E-original", "..", "E-original"},         // the folder above
        {saved + "/..-original", "..", "..-original"},       // the folder above, as a pair
        {saved + "/.-original", ".", ".-original"},          // the folder holding it
        {root() + "-original", "..", "TeslaCam-original"},   // beside the footage folder
        {saved + "/E-original", "E", "F-original"},          // not a pair
        {saved + "/E-original", "a/E", "a/E-original"},      // a path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString() + " " + c.footage.toStdString());
        // Passing all three values to one arg() call fills them in a single pass, so text in a
        // name is not taken for another placeholder.
        plant(c.folder, QStringLiteral(R"({"footage":"%1","originals":"%2","files":%3})")
                            .arg(c.footage, c.originals, files)
                            .toUtf8());
        // Recovery starts at TeslaCam even for the case where the journal lies in
        // TeslaCam-original beside it, and must still find and refuse that one.
        expectRefused(root());
        // The cases use different folders, so each journal is removed; otherwise the next case
        // would find two and fail the count in expectRefused.
        QFile::remove(c.folder + "/" + batchJournalName);
    }
}

TEST_F(RefusedJournalTest, NamesThatAreNoCameraFileOfTheBatchAreRefused) {
    const QString folder = root() + "/SavedClips/E-original";
    // Wherever folder names are given they are the right pair for E-original, so what is refused
    // is the list: a wrong name, a path, a temporary name, a repeated name, a number, a string
    // instead of an array, or no list at all. The last two are not JSON objects.
    const QByteArray cases[] = {
        R"({"footage":"E","originals":"E-original","files":["notes.txt"]})",
        R"({"footage":"E","originals":"E-original","files":["../2021-05-01_12-34-56-front.mp4"]})",
        R"({"footage":"E","originals":"E-original","files":["2021-05-01_12-34-56-front.mp4/.."]})",
        R"({"footage":"E","originals":"E-original","files":["event.json"]})",
        R"({"footage":"E","originals":"E-original","files":["2021-05-01_12-34-56-front.mp4.partial"]})",
        R"({"footage":"E","originals":"E-original","files":["2021-05-01_12-34-56-front.mp4","2021-05-01_12-34-56-front.mp4"]})",
        R"({"footage":"E","originals":"E-original","files":[7]})",
        R"({"footage":"E","originals":"E-original","files":"2021-05-01_12-34-56-front.mp4"})",
        R"({"footage":"E","originals":"E-original"})",
        R"(["E","E-original"])",
        "not json",
    };
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.toStdString());
        plant(folder, text);
        expectRefused(root());
    }
}

TEST_F(RefusedJournalTest, AJournalNamingAnEventsRecordingsNeverRemovesThem) {
    // What a crafted originals folder beside a real event may claim: the event's own camera files (plus
    // one missing, so that recovery would undo), none at all, or the same names over other bytes.
    const QString folder = event_ + "-original";
    // The event has the front and back files; left_repeater exists in neither folder. The batch
    // thus looks incomplete, and undoing it would delete the two recordings with nothing to put
    // back in their place.
    const QStringList names{stamp + "-front.mp4", stamp + "-back.mp4", stamp + "-left_repeater.mp4"};
    // Joining an empty list leaves [""], a list with one empty name, so that is turned into [] to
    // claim no files at all.
    const auto journal = [&](const QStringList& files) {
        return QStringLiteral(R"({"footage":"%1","originals":"%1-original","files":["%2"]})")
            .arg(stamp, files.join(R"(",")"))
            .toUtf8()
            .replace(R"([""])", "[]");
    };
    plant(folder, journal(names));
    expectRefused(root());
    plant(folder, journal({}));
    expectRefused(root());
    for (const QString& name : names.first(2)) {
        // At 96x64 instead of 160x120 these videos have the claimed names but other bytes than the
        // event's, so replacing the recordings with them would lose footage.
        testing::writeCamera(folder + "/" + name, 0.5, 96, 64);
    }
    plant(folder, journal(names));
    expectRefused(root());
}

TEST_F(RefusedJournalTest, AJournalThatIsALinkAPipeOrHugeIsRefusedUnread) {
    const QString folder = root() + "/SavedClips/E-original";
    QDir().mkpath(folder);
    const QString journal = folder + "/" + batchJournalName;
    // The link's target lies outside the drive. It belongs to the checksums in expectRefused, so a
    // change made through the link would show.
    ASSERT_TRUE(QFile::link(outside() + "/notes.txt", journal));
    expectRefused(root());
    // Removes the link itself and leaves notes.txt as it was; the path must be free for mkfifo.
    QFile::remove(journal);

    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0); // a read would wait forever
    expectRefused(root());
    QFile::remove(journal);

    // A valid journal but for its size (the bound is checked before a byte is read).
    plant(folder,
          R"({"footage":"E","originals":"E-original","files":[]})" + QByteArray(maxBatchJournalBytes, ' '));
    // The spaces after the object are legal JSON, so apart from its length nothing in the text
    // gives a parser a reason to stop.
    expectRefused(root());
    EXPECT_FALSE(parseBatchJournal(QByteArray(maxBatchJournalBytes + 1, ' ')).journal);
}

TEST_F(BatchJournalTest, AJournalParsesFromItsBytesAlone) {
    // One name with seconds and one without, and a pillar camera: both stamp forms are accepted in
    // one list, and the order of the list is kept.
    const auto reading = parseBatchJournal(
        R"({"footage":"RecentClips","originals":"RecentClips-original","files":["2021-05-01_12-34-front.mp4","2021-05-01_12-34-56-right_pillar.mp4"]})");
    ASSERT_TRUE(reading.journal) << reading.error.toStdString();
    EXPECT_EQ(reading.journal->files,
              (QStringList{"2021-05-01_12-34-front.mp4", "2021-05-01_12-34-56-right_pillar.mp4"}));
    // The two names do form a pair, yet ".." is refused from the text alone, without a folder to
    // look at, and the reading carries an error message.
    const auto refused = parseBatchJournal(R"({"footage":"..","originals":"..-original","files":[]})");
    EXPECT_FALSE(refused.journal);
    EXPECT_FALSE(refused.error.isEmpty());
}

TEST_F(BatchJournalTest, TheJournalIsWrittenNeverThroughALinkPlantedBesideIt) {
    const QString event = testing::makeEvent(root() + "/SavedClips", stamp, 1, {"front"}, 0.5);
    QDir().mkpath(dir_.path() + "/outside");
    const QString target = dir_.path() + "/outside/bashrc";
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    // The link has the name the journal is first written under. Opening that path for writing
    // would follow the link and overwrite the file it points to.
    ASSERT_TRUE(QFile::link(target, event + "/" + batchJournalName + ".new"));
    QString error;
    // Writing has to succeed in spite of the link, not just refuse.
    ASSERT_TRUE(writeBatchJournal(event, batchJournal({event, event + "-original"}, {}), error))
        << error.toStdString();
    // The outside folder holds one file, so the first entry of the map is that file, and its
    // content must still be "keep".
    EXPECT_EQ(testing::checksums(dir_.path() + "/outside").begin()->second,
              QCryptographicHash::hash("keep", QCryptographicHash::Sha256).toHex());
    EXPECT_TRUE(readBatchJournal(event + "/" + batchJournalName));
    EXPECT_FALSE(QFileInfo(event + "/" + batchJournalName).isSymLink());
}

#ifdef CAMDECK_CLI
// Folder names come from the drive: `recover` prints them with their controls escaped.
TEST_F(BatchJournalTest, RecoverPrintsTheDrivesNamesEscaped) {
    // ESC ]0; up to BEL is the sequence that sets a terminal's title, so printing this name as it
    // is would act on the terminal.
    const QString folder = root() + "/SavedClips/E\x1b]0;owned\x07-original";
    QDir().mkpath(folder);
    QFile journal(folder + "/" + batchJournalName);
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(
        "{\"footage\":\"E\\u001b]0;owned\\u0007\",\"originals\":\"E\\u001b]0;owned\\u0007-original\","
        "\"files\":[\"notes.txt\"]}");
    journal.close();
    QProcess recover;
    recover.start(CAMDECK_CLI, {"recover", root()});
    ASSERT_TRUE(recover.waitForFinished(60000));
    const QByteArray said = recover.readAllStandardOutput() + recover.readAllStandardError();
    EXPECT_EQ(recover.exitCode(), 1);
    EXPECT_FALSE(said.contains('\x1b')) << said.toStdString();
    // The control characters have to appear as visible text, a backslash followed by x1b or x07,
    // so the name can still be recognised.
    EXPECT_TRUE(said.contains("E\\x1b]0;owned\\x07-original")) << said.toStdString();
}
#endif

// The window's recovery: on a worker thread, with what was done handed back on the main thread.
TEST_F(BatchJournalTest, InTheBackgroundBatchesAreRecoveredOffTheMainThread) {
    const QString event = interruptedBatch(testing::fourCameras, 1, true);
    // The recovery's log line tells on which thread the batch was undone.
    static std::atomic<bool> offMainThread;
    offMainThread = false;
    // Turns on the info messages of this category, since the handler below depends on seeing the
    // "undid" line.
    QLoggingCategory::setFilterRules("camdeck.transcoding.info=true");
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
            if (line.contains("undid"))
                offMainThread = QThread::currentThread() != QCoreApplication::instance()->thread();
        });
    std::optional<std::vector<RecoveredBatch>> done;
    {
        BackgroundRecovery recovery;
        // start() returns false when it finds nothing to recover, and the empty callback is then
        // of no interest.
        EXPECT_FALSE(recovery.start(root() + "/RecentClips", [](auto) {})); // nothing there to recover
        ASSERT_TRUE(recovery.start(root(), [&](std::vector<RecoveredBatch> recovered) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            done = std::move(recovered);
        }));
        EXPECT_TRUE(recovery.isRunning());
        while (!done) {
            // The result reaches the main thread through its event loop, so the loop has to be run
            // here; merely blocking would wait forever. WaitForMoreEvents sleeps between events
            // instead of spinning.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        EXPECT_FALSE(recovery.isRunning());
    }
    // The handler and the filter rules apply to the whole process, so both are put back before the
    // checks, where a failed ASSERT could leave the test early.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules({});
    ASSERT_EQ(done->size(), 1u);
    EXPECT_EQ(done->front().outcome, RecoveredBatch::Outcome::restored);
    EXPECT_TRUE(offMainThread);
    EXPECT_EQ(testing::checksums(event), recorded_);
}

} // namespace
} // namespace camdeck
