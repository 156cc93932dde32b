// SPDX-License-Identifier: GPL-3.0-or-later
// Flag toggling and deletion on real fixture trees: exactly the footage of the chosen videos goes,
// with its sidecars, and the list follows the drive.
#include "FootageTree.h"
#include "ScratchMount.h"
#include "library/FileNameFormatters.h"
#include "library/FileOperations.h"
#include "library/VideoListController.h"
#include "platform/FileLabels.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using testing::FootageTree;
using testing::ScratchMount;

// The folder's name must be a valid stamp, because the result of stampDate is dereferenced
// unchecked. The row starts unflagged whatever label the folder carries, so a test that needs a
// flagged row sets that itself.
TableRowPtr eventRow(const QString& folder) {
    return std::make_shared<TableRow>(false, folder, "title", *stampDate(QFileInfo(folder).fileName()), false,
                                      "", "Saved Clips", nullptr);
}

// The row's path is the folder plus the stamp of the video's first minute, without a camera
// suffix. It names no file on the drive; the camera files are found by adding endings such as
// "-front.mp4".
TableRowPtr recentRow(const QString& folder, const QString& stamp) {
    return std::make_shared<TableRow>(false, folder + u'/' + stamp, "title", *stampDate(stamp), true, "",
                                      "Recent Clips", nullptr);
}

// Without readable metadata this falls back to the number of a default FileMetadata, which the
// tests expect to be 0, the same as for an item with no label.
int label(const QString& path) {
    return platform::readFileMetadata(path).value_or(platform::FileMetadata{}).labelNumber;
}

// One call gets a recent video, a flagged event and an event with a foreign label, so a mix-up
// between rows would show as a wrong label on one of the targets.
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
    // eventRow builds rows unflagged, so the row is brought in line with the label 7 written to
    // its folder above.
    e->flagged = true;
    const auto o = eventRow(other);
    // An empty list means that no row failed.
    EXPECT_TRUE(toggleFlags({r, e, o}).isEmpty());

    EXPECT_TRUE(r->flagged);
    // A recent video's flag sits on the front file of its first minute. Its other cameras and the
    // following minute of the same video stay unlabelled.
    EXPECT_EQ(label(recent + "/2021-05-01_12-00-00-front.mp4"), 7);
    EXPECT_EQ(label(recent + "/2021-05-01_12-00-00-back.mp4"), 0);
    EXPECT_EQ(label(recent + "/2021-05-01_12-01-00-front.mp4"), 0);
    EXPECT_FALSE(e->flagged);
    EXPECT_EQ(label(event), 0);
    EXPECT_TRUE(o->flagged);
    EXPECT_EQ(label(other), 7);
}

// Minutes 12-00 to 12-02 follow one another and form one video, while 12-10 comes after a gap and
// starts another. Deleting the first row must therefore take the files of three minutes and leave
// the fourth alone.
TEST(DeleteRows, RemovesTheRunOfMinutesOfARecentVideoWithTheirSidecarsOnly) {
    FootageTree tree;
    const QString recent = tree.dir("RecentClips");
    for (const char* stamp : {"2021-05-01_12-00", "2021-05-01_12-01", "2021-05-01_12-02", "2021-05-01_12-10"})
        tree.minute("RecentClips", stamp);
    // The name starts with the stamp of a deleted minute but is not a camera file name, so this
    // file has to survive.
    tree.file("RecentClips/2021-05-01_12-00-front-transcoded.mp4");
    ASSERT_TRUE(platform::writeLabelNumber(recent + "/2021-05-01_12-00-front.mp4", 7));
    // Confirms that writing the label created a sidecar. Without this check, its absence after the
    // deletion would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(recent + "/._2021-05-01_12-00-front.mp4"));

    VideoListController list;
    const auto row = recentRow(recent, "2021-05-01_12-00"); // a minute stamp
    const auto later = recentRow(recent, "2021-05-01_12-10");
    list.setContent({row, later});
    int refreshes = 0;
    const DeletionResult result = deleteRows(list, {row}, [&] { ++refreshes; });

    EXPECT_TRUE(result.finished);
    EXPECT_EQ(list.content(), (std::vector<TableRowPtr>{later}));
    // The callback runs once for the deletion, although many files were removed.
    EXPECT_EQ(refreshes, 1);
    // QDir::Hidden makes the listing include names that begin with a dot, so a sidecar left behind
    // would show up here.
    QStringList left = QDir(recent).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList{"2021-05-01_12-00-front-transcoded.mp4", "2021-05-01_12-10-back.mp4",
                                 "2021-05-01_12-10-front.mp4", "2021-05-01_12-10-left_repeater.mp4",
                                 "2021-05-01_12-10-right_repeater.mp4"}));
}

// An event is removed as a whole folder, so files that are no camera footage, and subfolders, go
// with it.
TEST(DeleteRows, RemovesAnEventFolderWithEverythingInItAndItsSidecar) {
    FootageTree tree;
    const QString event = tree.dir("SentryClips/2021-05-01_13-00-00");
    tree.minute("SentryClips/2021-05-01_13-00-00", "2021-05-01_12-59-00");
    tree.file("SentryClips/2021-05-01_13-00-00/event.json", "{}");
    tree.file("SentryClips/2021-05-01_13-00-00/sub/thing");
    // The label of a folder is kept in a sidecar next to the folder, not inside it, so removing
    // the folder alone would leave that file behind.
    ASSERT_TRUE(platform::writeLabelNumber(event, 7));
    VideoListController list;
    const auto row = eventRow(event);
    list.setContent({row});

    // An empty refresh callback is accepted.
    EXPECT_TRUE(deleteRows(list, {row}, {}).finished);
    EXPECT_FALSE(QFileInfo::exists(event));
    EXPECT_FALSE(QFileInfo::exists(tree.path("SentryClips/._2021-05-01_13-00-00")));
    EXPECT_TRUE(list.content().empty());
}

// Two kinds of link are covered: one to a file, named like a camera file of the recent video, and
// one to a folder inside an event. The deletion has to succeed while the targets of both stay in
// place.
TEST(DeleteRows, NothingIsRemovedThroughALink) {
    FootageTree tree;
    tree.minute("outside", "2021-05-01_12-00");
    // Taken before the deletion so that the folder behind the links can be compared name by name
    // afterwards.
    const auto outside = QDir(tree.path("outside")).entryList(QDir::Files);
    const QString recent = tree.dir("TeslaCam/RecentClips");
    tree.file("TeslaCam/RecentClips/2021-05-01_12-00-front.mp4");
    ASSERT_TRUE(
        QFile::link(tree.path("outside/2021-05-01_12-00-back.mp4"), recent + "/2021-05-01_12-00-back.mp4"));
    const QString event = tree.dir("TeslaCam/SavedClips/2021-05-01_13-00-00");
    ASSERT_TRUE(QFile::link(tree.path("outside"), event + "/linked"));
    VideoListController list;
    const auto rows = std::vector<TableRowPtr>{recentRow(recent, "2021-05-01_12-00"), eventRow(event)};
    list.setContent(rows);

    EXPECT_TRUE(deleteRows(list, rows, {}).finished);
    EXPECT_FALSE(QFileInfo::exists(event));
    EXPECT_FALSE(QFileInfo::exists(recent + "/2021-05-01_12-00-front.mp4"));
    EXPECT_EQ(QDir(tree.path("outside")).entryList(QDir::Files), outside);
}

// Both kinds of row are tried with a removal that fails partway. A row may leave the list only
// when all its footage is gone from the drive.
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
    // The recent row starts at 12-00-00 and also covers 12-01-00, so stuckFile belongs to the
    // second minute of this video.
    const auto a = eventRow(first), b = eventRow(stuck), r = recentRow(recent, "2021-05-01_12-00-00");

    VideoListController list;
    list.setContent({a, b});
    // Row a is removed before b fails. The list must then hold b alone: keeping a would show a
    // video that is gone, and dropping b would hide one that is still there.
    DeletionResult result = deleteRows(list, {a, b}, {}, remover);
    EXPECT_FALSE(result.finished);
    EXPECT_TRUE(result.error.contains("Read-only file system"));
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(stuck));
    EXPECT_EQ(list.content(), (std::vector<TableRowPtr>{b}));

    // A recent video with a file left on the drive stays listed too.
    list.setContent({r});
    result = deleteRows(list, {r}, {}, remover);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(list.content(), (std::vector<TableRowPtr>{r}));
    EXPECT_TRUE(QFileInfo::exists(stuckFile));
    // The first minute's front file was removed before the failure. The row stays even so, because
    // stuckFile is still on the drive.
    EXPECT_FALSE(QFileInfo::exists(recent + "/2021-05-01_12-00-00-front.mp4"));
}

// Twenty videos go in a single call, yet the list may announce one change and the refresh may run
// once, not twenty times.
TEST(DeleteRows, ManyRowsChangeTheListOnceAndListEachFolderOnce) {
    FootageTree tree;
    const QString recent = tree.dir("RecentClips");
    VideoListController list;
    std::vector<TableRowPtr> rows;
    for (int hour = 0; hour < 20; ++hour) {
        // The hour is padded to two digits, so hour 7 gives "2021-05-01_07-00-00". With an hour
        // between stamps, no two of them join into one video.
        const QString stamp = QStringLiteral("2021-05-01_%1-00-00").arg(hour, 2, 10, QLatin1Char('0'));
        tree.minute("RecentClips", stamp);
        rows.push_back(recentRow(recent, stamp));
    }
    const auto kept = recentRow(recent, "2021-05-01_20-00-00");
    tree.minute("RecentClips", "2021-05-01_20-00-00");
    std::vector<TableRowPtr> all = rows;
    all.push_back(kept);
    list.setContent(all);
    int rearranged = 0, refreshes = 0;
    // Connected after setContent, so the signal from filling the list is not counted.
    QObject::connect(&list, &VideoListController::contentChanged, [&] { ++rearranged; });

    EXPECT_TRUE(deleteRows(list, rows, [&] { ++refreshes; }).finished);
    EXPECT_EQ(list.content(), (std::vector<TableRowPtr>{kept}));
    EXPECT_EQ(rearranged, 1);
    EXPECT_EQ(refreshes, 1);
    // What is left are the four camera files of the kept video.
    EXPECT_EQ(QDir(recent).entryList(QDir::Files).size(), 4);
}

// The drive's own refusal, on a real file system: the user is told the system's reason, and a flag
// the drive did not take is not shown as set.
TEST(FileOperations, AReadOnlyDriveGivesTheSystemsReasonAndChangesNothing) {
    // The mount may not be possible on the machine running the tests; the test is then skipped
    // with the reason, not failed.
    ScratchMount mount;
    if (!mount.mounted())
        GTEST_SKIP() << mount.failure().toStdString();
    const QString recent = mount.path() + "/RecentClips";
    QDir().mkpath(recent);
    for (const char* stamp : {"2021-05-01_12-00-00", "2021-05-01_12-01-00"})
        for (const char* suffix : {"-front.mp4", "-back.mp4"})
            QFile(recent + "/" + stamp + suffix).open(QIODevice::WriteOnly);
    const QString event = mount.path() + "/SavedClips/2021-05-01_13-00-00";
    QDir().mkpath(event);
    // Folders and files have to exist before this call, since nothing can be created on the mount
    // afterwards.
    ASSERT_TRUE(mount.makeReadOnly());

    const auto r = recentRow(recent, "2021-05-01_12-00-00");
    const auto e = eventRow(event);
    const QStringList errors = toggleFlags({r, e});
    // An ASSERT, because errors[0] is read next and would be out of range in an empty list. Each
    // of the two rows reports its own error.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains("Read-only file system")) << errors[0].toStdString();
    EXPECT_FALSE(r->flagged);
    EXPECT_FALSE(e->flagged);

    VideoListController list;
    list.setContent({e, r});
    // Nothing could be removed, so both rows must still be listed.
    DeletionResult result = deleteRows(list, {e, r}, {});
    EXPECT_FALSE(result.finished);
    EXPECT_TRUE(result.error.contains("Read-only file system")) << result.error.toStdString();
    EXPECT_EQ(list.content().size(), 2u);
    // The call above can already fail on the event, so the recent video is tried alone to make its
    // own failure report the reason as well.
    result = deleteRows(list, {r}, {});
    EXPECT_TRUE(result.error.contains("Read-only file system")) << result.error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(recent + "/2021-05-01_12-01-00-back.mp4"));
}

TEST(FileOperations, AFolderWithoutWritePermissionSaysSo) {
    // Root may write despite the mode bits, so the refusals expected below would not happen.
    if (!ScratchMount::permissionsApply())
        GTEST_SKIP() << "running as root, which passes every permission check";
    FootageTree tree;
    const QString event = tree.dir("SavedClips/2021-05-01_13-00-00");
    tree.file("SavedClips/2021-05-01_13-00-00/event.json", "{}");
    // Without write permission on SavedClips neither the event's sidecar can be created nor the
    // event folder itself be unlinked from it. Restricting the event folder as well protects the
    // event.json inside it.
    ASSERT_TRUE(QFile::setPermissions(tree.path("SavedClips"), QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(event, QFile::ReadOwner | QFile::ExeOwner));
    const auto e = eventRow(event);
    const QStringList errors = toggleFlags({e});
    VideoListController list;
    list.setContent({e});
    const DeletionResult result = deleteRows(list, {e}, {});
    // Permissions are restored before anything is checked: a failing ASSERT returns from the test
    // at once, and the folders would then stay locked when the tree is cleaned up. The results are
    // therefore stored first.
    QFile::setPermissions(event, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(tree.path("SavedClips"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("Permission denied")) << errors[0].toStdString();
    EXPECT_FALSE(e->flagged);
    EXPECT_TRUE(result.error.contains("Permission denied")) << result.error.toStdString();
    EXPECT_EQ(list.content().size(), 1u);
}

// A sidecar the parser rejects may hold what a Mac keeps there in a form we do not know: it is left as
// it is, and the flag is reported as not written.
TEST(ToggleFlags, ASidecarThatCannotBeReadIsLeftUntouched) {
    FootageTree tree;
    const QString event = tree.dir("SavedClips/2021-05-01_13-00-00");
    QByteArray foreign(300, 'x');
    // Four bytes are replaced by four, so the file stays 300 bytes long and looks like a sidecar
    // only at its start.
    foreign.replace(0, 4, QByteArray("\x00\x05\x16\x07", 4)); // the magic, then nothing we can read
    const QString sidecar = tree.file("SavedClips/._2021-05-01_13-00-00", foreign);
    const auto e = eventRow(event);

    const QStringList errors = toggleFlags({e});
    ASSERT_EQ(errors.size(), 1);
    // The message has to name the sidecar, not just the event, so that the user can find the file
    // that stands in the way.
    EXPECT_TRUE(errors[0].contains(sidecar)) << errors[0].toStdString();
    EXPECT_FALSE(e->flagged);
    QFile file(sidecar);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: a rewrite that merely kept the size would fail here.
    EXPECT_EQ(file.readAll(), foreign);
}

TEST(DeletionTexts, NameTheVideoOrTheCountTheFilesAndTheirSize) {
    // With no rows there is nothing to ask, so no texts are returned.
    EXPECT_FALSE(deletionTexts({}, {}).has_value());
    const TableRowPtr one = eventRow("/drive/TeslaCam/SavedClips/2021-05-01_12-34-56");
    // The file count and the byte count are passed in, so the row's folder need not exist. One
    // file gives the singular "1 file".
    const auto single = deletionTexts({one}, {1, 1000});
    EXPECT_EQ(single->messageText, "Delete the video “title”?");
    // The size is formatted with the default QLocale in the expected text too, so the test holds
    // in any locale.
    EXPECT_EQ(single->informativeText, "1 file (" + QLocale().formattedDataSize(1000) +
                                           ") will be removed from the drive. This cannot be undone.");
    // The same row three times counts as three videos. From two rows on the title gives way to the
    // number, as here with "Delete 3 videos?".
    const auto three = deletionTexts({one, one, one}, {12, 3 * 1024 * 1024});
    EXPECT_EQ(three->messageText, "Delete 3 videos?");
    EXPECT_TRUE(
        three->informativeText.startsWith("12 files (" + QLocale().formattedDataSize(3 * 1024 * 1024)));
    EXPECT_TRUE(three->informativeText.contains("cannot be undone"));
}

// What the question counts is what the deletion removes: an event folder whole, a Recent Clips video's
// camera files of its own minutes only; a link counts as a file and is never followed.
TEST(DeletionSize, CountsTheFilesTheDeletionRemoves) {
    FootageTree tree;
    const QString event = tree.dir("SavedClips/2021-05-01_13-00-00");
    tree.file("SavedClips/2021-05-01_13-00-00/2021-05-01_12-59-00-front.mp4", QByteArray(300, 'x'));
    tree.file("SavedClips/2021-05-01_13-00-00/event.json", QByteArray(20, 'x'));
    const QString outside = tree.file("outside.bin", QByteArray(5000, 'x'));
    // The link points to 5000 bytes outside the event. It adds one to the file count, but its
    // target's size must not be added.
    ASSERT_TRUE(QFile::link(outside, event + "/linked.mp4"));
    EXPECT_EQ(deletionSize({eventRow(event)}).files, 3);
    // 300 bytes of footage plus 20 of event.json.
    EXPECT_EQ(deletionSize({eventRow(event)}).bytes, 320);

    const QString recent = tree.dir("RecentClips");
    tree.minute("RecentClips", "2021-05-01_12-00-00");
    tree.minute("RecentClips", "2021-05-01_12-01-00");
    tree.minute("RecentClips", "2021-05-01_15-00-00"); // another video, hours later
    const DeletionSize first = deletionSize({recentRow(recent, "2021-05-01_12-00-00")});
    EXPECT_EQ(first.files, 8); // four cameras, two minutes
    // For mixed rows the totals are simply added: 8 + 3 files. Bytes are compared relative to the
    // first result, since the size of the files made by tree.minute is not fixed here.
    const DeletionSize both = deletionSize({recentRow(recent, "2021-05-01_12-00-00"), eventRow(event)});
    EXPECT_EQ(both.files, first.files + 3);
    EXPECT_EQ(both.bytes, first.bytes + 320);
}

} // namespace
} // namespace camdeck
