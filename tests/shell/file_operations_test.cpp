// Flag toggling and deletion on real fixture trees: exactly the footage of the chosen videos goes,
// with its sidecars, and the list follows the drive.
#include "../library/FootageTree.h"
#include "library/FileNameFormatters.h"
#include "library/FileOperations.h"
#include "library/VideoListController.h"
#include "platform/FileLabels.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using testing::FootageTree;

// Runs toggleFlags and deleteRows on real files without a window, then checks the labels, the
// names left in the folders and the list's content. The row helpers only describe footage: a row's
// url leads the operations to the files, which FootageTree must have created first. Both helpers
// dereference the parsed stamp unchecked, so the names passed in must be valid stamps. What is on
// the drive is read back separately through label() and QFileInfo, so a row's state alone can't
// make a test pass.
TableRowPtr eventRow(const QString& folder) {
    return std::make_shared<TableRow>(false, folder, "title", *stampDate(QFileInfo(folder).fileName()), false,
                                      "", "Saved Clips", nullptr);
}

// The url is the folder plus the bare stamp, which is no file's name; the camera files are those
// whose names begin with it.
TableRowPtr recentRow(const QString& folder, const QString& stamp) {
    return std::make_shared<TableRow>(false, folder + u'/' + stamp, "title", *stampDate(stamp), true, "",
                                      "Recent Clips", nullptr);
}

// Unreadable metadata falls back to the default record, so an expected 0 doesn't tell a missing
// label from a failed read.
int label(const QString& path) {
    return platform::readFileMetadata(path).value_or(platform::FileMetadata{}).labelNumber;
}

TEST(ToggleFlags, TogglesEachRowOnItsOwnTarget) {
    FootageTree tree;
    const QString recent = tree.dir("RecentClips");
    tree.minute("RecentClips", "2021-05-01_12-00-00");
    tree.minute("RecentClips", "2021-05-01_12-01-00");
    const QString event = tree.dir("SavedClips/2021-05-01_13-00-00");
    ASSERT_TRUE(platform::writeLabelNumber(event, 7));
    const QString other = tree.dir("SavedClips/2021-05-01_14-00-00");
    ASSERT_TRUE(platform::writeLabelNumber(other, 2)); // another colour counts as not flagged

    const auto r = recentRow(recent, "2021-05-01_12-00-00");
    const auto e = eventRow(event);
    // The helper makes unflagged rows, so the flag is set by hand to match the label 7 written
    // above.
    e->flagged = true;
    const auto o = eventRow(other);
    // One call with mixed states: r and o go on while e goes off, so the rows are not all set to
    // one common value.
    toggleFlags({r, e, o});

    EXPECT_TRUE(r->flagged);
    EXPECT_EQ(label(recent + "/2021-05-01_12-00-00-front.mp4"), 7);
    // A recent video carries its flag on the front file of its first minute; the other cameras and
    // the next minute stay unlabelled.
    EXPECT_EQ(label(recent + "/2021-05-01_12-00-00-back.mp4"), 0);
    EXPECT_EQ(label(recent + "/2021-05-01_12-01-00-front.mp4"), 0);
    EXPECT_FALSE(e->flagged);
    EXPECT_EQ(label(event), 0);
    EXPECT_TRUE(o->flagged);
    EXPECT_EQ(label(other), 7);
}

TEST(DeleteRows, RemovesTheRunOfMinutesOfARecentVideoWithTheirSidecarsOnly) {
    FootageTree tree;
    const QString recent = tree.dir("RecentClips");
    // 12-00, 12-01 and 12-02 follow each other minute by minute and form one video; the gap before
    // 12-10 ends the run.
    for (const char* stamp : {"2021-05-01_12-00", "2021-05-01_12-01", "2021-05-01_12-02", "2021-05-01_12-10"})
        tree.minute("RecentClips", stamp);
    // Begins like a front camera file but has an extra suffix, so it isn't part of the video and
    // must survive.
    tree.file("RecentClips/2021-05-01_12-00-front-transcoded.mp4");
    ASSERT_TRUE(platform::writeLabelNumber(recent + "/2021-05-01_12-00-front.mp4", 7));
    // Makes sure the sidecar exists beforehand; otherwise its absence at the end would prove
    // nothing.
    ASSERT_TRUE(QFileInfo::exists(recent + "/._2021-05-01_12-00-front.mp4"));

    VideoListController list;
    const auto row = recentRow(recent, "2021-05-01_12-00"); // a minute stamp
    const auto later = recentRow(recent, "2021-05-01_12-10");
    list.setContent({row, later});
    int refreshes = 0;
    const DeletionResult result = deleteRows(list, {row}, [&] { ++refreshes; });

    EXPECT_TRUE(result.finished);
    EXPECT_EQ(list.content(), (std::vector<TableRowPtr>{later}));
    EXPECT_EQ(refreshes, 1);
    // Sidecar names begin with a dot, so without the Hidden filter one left behind would go
    // unnoticed.
    QStringList left = QDir(recent).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"2021-05-01_12-00-front-transcoded.mp4", "2021-05-01_12-10-back.mp4",
                                 "2021-05-01_12-10-front.mp4", "2021-05-01_12-10-left_repeater.mp4",
                                 "2021-05-01_12-10-right_repeater.mp4"}));
}

TEST(DeleteRows, RemovesAnEventFolderWithEverythingInItAndItsSidecar) {
    FootageTree tree;
    const QString event = tree.dir("SentryClips/2021-05-01_13-00-00");
    tree.minute("SentryClips/2021-05-01_13-00-00", "2021-05-01_12-59-00");
    tree.file("SentryClips/2021-05-01_13-00-00/event.json", "{}");
    tree.file("SentryClips/2021-05-01_13-00-00/sub/thing");
    ASSERT_TRUE(platform::writeLabelNumber(event, 7));
    VideoListController list;
    const auto row = eventRow(event);
    list.setContent({row});

    // An empty refresh callback is accepted.
    EXPECT_TRUE(deleteRows(list, {row}, {}).finished);
    EXPECT_FALSE(QFileInfo::exists(event));
    // The folder's sidecar lies beside it, not inside, so removing the folder alone would leave it
    // behind.
    EXPECT_FALSE(QFileInfo::exists(tree.path("SentryClips/._2021-05-01_13-00-00")));
    EXPECT_TRUE(list.content().empty());
}

TEST(DeleteRows, AFailureStopsWithListAndDriveInStep) {
    FootageTree tree;
    const QString first = tree.dir("SavedClips/2021-05-01_13-00-00");
    const QString stuck = tree.dir("SavedClips/2021-05-01_14-00-00");
    const QString recent = tree.dir("RecentClips");
    tree.minute("RecentClips", "2021-05-01_12-00-00");
    tree.minute("RecentClips", "2021-05-01_12-01-00");
    const QString stuckFile = recent + "/2021-05-01_12-01-00-left_repeater.mp4";
    // The drive refuses these two (a pulled stick, a read-only folder); everything else goes.
    const auto remover = [&](const QString& path, QString* error) {
        if (path == stuck || path == stuckFile) {
            *error = "Read-only file system";
            return false;
        }
        return platform::removeItem(path, error);
    };
    // The run of r starts at 12-00 and takes in 12-01, the minute that holds stuckFile.
    const auto a = eventRow(first), b = eventRow(stuck), r = recentRow(recent, "2021-05-01_12-00-00");

    VideoListController list;
    list.setContent({a, b});
    DeletionResult result = deleteRows(list, {a, b}, {}, remover);
    EXPECT_FALSE(result.finished);
    EXPECT_TRUE(result.error.contains("Read-only file system"));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(stuck));
    // The first row left the list once its folder was gone; the second failed and stays, although
    // the call as a whole reports failure.
    EXPECT_EQ(list.content(), (std::vector<TableRowPtr>{b}));

    // A recent video with a file left on the drive stays listed too.
    list.setContent({r});
    result = deleteRows(list, {r}, {}, remover);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(list.content(), (std::vector<TableRowPtr>{r}));
    EXPECT_TRUE(QFileInfo::exists(stuckFile));
    // The first minute was already removed when the second one's file failed. A partly deleted
    // video keeps its row as long as some of its footage remains.
    EXPECT_FALSE(QFileInfo::exists(recent + "/2021-05-01_12-00-00-front.mp4"));
}

TEST(DeletionTexts, FollowTheNumberOfVideos) {
    // With nothing selected there is no text at all, so callers must check before dereferencing; 1
    // gives the singular wording and 3 the plural.
    EXPECT_FALSE(deletionTexts(0).has_value());
    EXPECT_EQ(deletionTexts(1)->messageText, "Video will be permanently deleted");
    EXPECT_EQ(deletionTexts(3)->informativeText,
              "This can not be undone. Are you sure you want to delete the selected videos?");
}

} // namespace
} // namespace camdeck
