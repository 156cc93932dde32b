// SPDX-License-Identifier: GPL-3.0-or-later
#include "FootageFixture.h"
#include "transcoding/FolderSwitch.h"
#include "transcoding/TranscodePlan.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

// Creates missing parent folders and overwrites a file that exists, so a second call on the same
// path replaces its content. An empty `bytes` leaves a zero-byte file. The assertion ends only
// this helper, not the test that called it.
void touch(const QString& path, const QByteArray& bytes = "recorded") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The `recent` flag and the category text are set together, so a row never contradicts itself.
TableRow row(const QString& url, bool recent) {
    return TableRow(false, url, {}, {}, recent, {}, recent ? "Recent Clips" : "Saved Clips", nullptr);
}

// Minutes starting at 12:34:56 and 12:35:56, which match the two stamps the tests put in their
// file names.
MinuteList twoMinutes() {
    const QDateTime first = testing::stampTime("2021-05-01_12-34-56");
    return {{first, first.addSecs(60)}, secondsFormatIndex};
}

// An event's row points at its own folder, which gets the suffix. A recent row's last path part is
// only a minute stamp shared by files, so the folder is its parent: `RecentClips/2021-05-01_12-34`
// gives `RecentClips`.
TEST(TranscodePlan, FoldersOfAnEventAndOfRecentClips) {
    const InPlaceFolders event = inPlaceFolders(row("/d/TeslaCam/SavedClips/2021-05-01_12-34-56", false));
    EXPECT_EQ(event.footageFolder, "/d/TeslaCam/SavedClips/2021-05-01_12-34-56");
    EXPECT_EQ(event.originalsFolder, "/d/TeslaCam/SavedClips/2021-05-01_12-34-56-original");
    const InPlaceFolders recent = inPlaceFolders(row("/d/TeslaCam/RecentClips/2021-05-01_12-34", true));
    EXPECT_EQ(recent.footageFolder, "/d/TeslaCam/RecentClips");
    EXPECT_EQ(recent.originalsFolder, "/d/TeslaCam/RecentClips-original");
}

// The files still lie in the event folder here, and the plan looks for them there (third
// argument), yet it names each source in the originals folder, where the switch will have moved it
// by the time a job runs.
TEST(TranscodePlan, EveryExistingCameraFileInCameraOrderUnderItsOwnName) {
    QTemporaryDir dir;
    const QString event = dir.path() + "/2021-05-01_12-34-56";
    for (const char* stamp : {"2021-05-01_12-34-56", "2021-05-01_12-35-56"}) {
        for (const QString& camera : testing::fourCameras) {
            touch(event + "/" + stamp + "-" + camera + ".mp4");
        }
    }
    const InPlaceFolders folders{event, event + "-original"};
    const InPlacePlan plan = inPlacePlan(twoMinutes(), folders, event, FileNameFormatters());
    ASSERT_EQ(plan.jobs.size(), 8u);
    EXPECT_TRUE(plan.hasBackVideo);
    const QStringList order{"front", "left_repeater", "right_repeater", "back"}; // the cameras' one order
    // The jobs run minute by minute, then camera by camera: i = 5 is the second minute and
    // order[1], left_repeater.
    for (std::size_t i = 0; i < 8; ++i) {
        const QString name =
            QString(i < 4 ? "2021-05-01_12-34-56-" : "2021-05-01_12-35-56-") + order[i % 4] + ".mp4";
        EXPECT_EQ(plan.jobs[i].source, event + "-original/" + name);
        EXPECT_EQ(plan.jobs[i].destination, event + "/" + name);
    }

    for (const char* stamp : {"2021-05-01_12-34-56", "2021-05-01_12-35-56"}) {
        QFile::remove(event + "/" + stamp + "-back.mp4");
    }
    // Two back files fewer: 8 - 2 = 6 jobs.
    const InPlacePlan noBack = inPlacePlan(twoMinutes(), folders, event, FileNameFormatters());
    EXPECT_EQ(noBack.jobs.size(), 6u);
    EXPECT_FALSE(noBack.hasBackVideo);

    // Zero-byte files hold nothing to re-encode, so they cannot fail the batch.
    touch(event + "/2021-05-01_12-34-56-front.mp4", "");
    // This back file was removed above and returns empty. It adds no job and does not count as
    // back video, so only the emptied front changes the number: 6 - 1 = 5.
    touch(event + "/2021-05-01_12-34-56-back.mp4", "");
    const InPlacePlan withStubs = inPlacePlan(twoMinutes(), folders, event, FileNameFormatters());
    EXPECT_EQ(withStubs.jobs.size(), 5u);
    EXPECT_FALSE(withStubs.hasBackVideo);
    // With the first minute's front skipped, the next camera in order leads the list.
    EXPECT_EQ(withStubs.jobs.front().destination, event + "/2021-05-01_12-34-56-left_repeater.mp4");

    // A link is no recording of the drive: its target (a file of the computer) is never re-encoded.
    touch(dir.path() + "/outside.mp4", "of the computer");
    // The recording has to go first, because `QFile::link` does not replace an existing file. The
    // link then stands where a real job was, which takes the count from 5 to 4.
    QFile::remove(event + "/2021-05-01_12-35-56-front.mp4");
    ASSERT_TRUE(QFile::link(dir.path() + "/outside.mp4", event + "/2021-05-01_12-35-56-front.mp4"));
    EXPECT_EQ(inPlacePlan(twoMinutes(), folders, event, FileNameFormatters()).jobs.size(), 4u);
}

// Three inputs with one repeated give two jobs, in the order of first appearance; a second job for
// the same file would write to the same destination. The temporary name stays in the destination's
// folder, with a leading dot that hides it and `.partial` at the end.
TEST(TranscodePlan, ExportOutputsAreTranscodedSiblingsMadeOncePerFile) {
    EXPECT_EQ(transcodedOutputPath("/a/2021-05-01_12-34-56-front.mp4"),
              "/a/2021-05-01_12-34-56-front-transcoded.mp4");
    const std::vector<TranscodeJobPlan> jobs =
        exportTranscodeJobs({"/a/1-front.mp4", "/a/1-left_repeater.mp4", "/a/1-front.mp4"});
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].destination, "/a/1-front-transcoded.mp4");
    EXPECT_EQ(jobs[1].source, "/a/1-left_repeater.mp4");
    EXPECT_EQ(temporaryOutputPath("/a/1-front.mp4"), "/a/.1-front.mp4.partial");
}

// Each test starts from its own temporary folder holding one camera file and two event files, with
// nothing moved yet and no originals folder.
class FolderSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        event_ = dir_.path() + "/SavedClips/2021-05-01_12-34-56";
        touch(event_ + "/2021-05-01_12-34-56-front.mp4");
        touch(event_ + "/event.json", "{}");
        touch(event_ + "/thumb.png", "png");
        folders_ = {event_, event_ + "-original"};
    }
    QTemporaryDir dir_;
    QString event_;
    InPlaceFolders folders_;
};

// The checksums taken beforehand must all reappear in the originals folder, event files included,
// so the new folder gets copies of those two. The camera file is absent there until a job writes
// it.
TEST_F(FolderSwitchTest, MovesTheEventAsideAndStartsAFolderWithItsEventFiles) {
    const auto before = testing::checksums(event_);
    ASSERT_TRUE(switchToOriginals(folders_));
    EXPECT_EQ(testing::checksums(folders_.originalsFolder), before);
    EXPECT_EQ(QDir(event_).entryList(QDir::Files | QDir::Hidden), (QStringList{"event.json", "thumb.png"}));
}

TEST_F(FolderSwitchTest, ALinkedEventFileBringsNothingOfTheComputerOntoTheDrive) {
    touch(dir_.path() + "/outside/passwd", "secret");
    QFile::remove(event_ + "/event.json");
    ASSERT_TRUE(QFile::link(dir_.path() + "/outside/passwd", event_ + "/event.json"));
    ASSERT_TRUE(switchToOriginals(folders_));
    // The System filter also lists links whose target is missing, so a link carried over in any
    // state would show up here.
    EXPECT_EQ(QDir(event_).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"thumb.png"});
    // Undone, the link comes back as it was and its target is untouched.
    ASSERT_TRUE(restoreOriginals(folders_, {}));
    EXPECT_TRUE(QFileInfo(event_ + "/event.json").isSymLink());
    EXPECT_EQ(testing::checksums(dir_.path() + "/outside").size(), 1u);
}

// The recent folder holds several videos, but the switch works on whole folders: both files land
// in the originals folder whichever video is being re-encoded.
TEST_F(FolderSwitchTest, RecentClipsWithoutEventFilesMoveAsAWhole) {
    const QString recent = dir_.path() + "/RecentClips";
    touch(recent + "/2021-05-01_12-34-front.mp4");
    touch(recent + "/2021-05-01_13-00-front.mp4"); // another video's minute stays with the originals
    ASSERT_TRUE(switchToOriginals({recent, recent + "-original"}));
    EXPECT_TRUE(QDir(recent).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(recent + "-original").entryList(QDir::Files).size(), 2);
}

TEST_F(FolderSwitchTest, NeverMovesOntoAnExistingOriginalsFolder) {
    touch(folders_.originalsFolder + "/2021-05-01_12-34-56-front.mp4", "older originals");
    // Taken over the parent of both folders, so a refused switch is shown to have changed neither
    // the footage nor the older originals.
    const auto before = testing::checksums(dir_.path());
    EXPECT_FALSE(switchToOriginals(folders_));
    EXPECT_EQ(testing::checksums(dir_.path()), before);
}

// Only the destination is passed to the restore, not its temporary file, so the restore has to
// work out the `.partial` name itself. Had either file stayed, the final checksums would differ
// from those taken before the switch.
TEST_F(FolderSwitchTest, RestoreGivesTheOriginalsTheirNameBack) {
    const auto before = testing::checksums(event_);
    ASSERT_TRUE(switchToOriginals(folders_));
    const QString written = event_ + "/2021-05-01_12-34-56-front.mp4";
    touch(written, "half re-encoded");
    touch(temporaryOutputPath(written), "partial");
    ASSERT_TRUE(restoreOriginals(folders_, {written}));
    EXPECT_FALSE(QFileInfo::exists(folders_.originalsFolder));
    EXPECT_EQ(testing::checksums(event_), before);
}

TEST_F(FolderSwitchTest, RestoreTouchesNothingWithoutTheOriginalsOrWithForeignFiles) {
    // No originals folder: the footage folder still holds the recordings and is left alone.
    const auto before = testing::checksums(event_);
    // A listed file is no licence to delete: here the listed path is still the recording itself,
    // as no switch has happened.
    EXPECT_FALSE(restoreOriginals(folders_, {event_ + "/2021-05-01_12-34-56-front.mp4"}));
    EXPECT_EQ(testing::checksums(event_), before);

    // A file the batch did not write keeps the new folder, and so the originals stay where they are.
    ASSERT_TRUE(switchToOriginals(folders_));
    // The event files in the new folder do not block a restore, as the link test shows with the
    // same empty list; this unlisted video does.
    touch(event_ + "/copied-in-meanwhile.mp4");
    EXPECT_FALSE(restoreOriginals(folders_, {}));
    EXPECT_TRUE(QFileInfo::exists(event_ + "/copied-in-meanwhile.mp4"));
    EXPECT_EQ(testing::checksums(folders_.originalsFolder), before);
}

} // namespace
} // namespace camdeck
