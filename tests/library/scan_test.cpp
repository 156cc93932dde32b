// SPDX-License-Identifier: GPL-3.0-or-later
#include "FootageTree.h"
#include "library/FileNameFormatters.h"
#include "library/LibraryScan.h"
#include "library/MinuteList.h"
#include "library/ValidFiles.h"
#include "library/VideoListController.h"

#include <QLocale>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace camdeck;
using camdeck::testing::FootageTree;
using camdeck::testing::ScopedTimeZone;

namespace {

// Walks a footage folder on disk and turns it into table rows: one for each event folder, then one
// for each run of loose minutes. The scan helper drives a LibraryScan that fills a
// VideoListController, and copies out the rows, the loose files met on the way and the folders
// that could not be listed. The tests build a tree, scan it and look rows up by path. Some go
// further and feed a found row to the minute lists, which must lead back to the same files. The
// ValidFiles tests check the step that reduces loose file names to one location for each instant.
struct ScanResult {
    std::vector<TableRowPtr> rows;
    QStringList looseFiles;
    QStringList unreadableFolders;
};

// The folder has to be set before scanFolder runs. The controller and the scan end with this call,
// but the rows live on because the result holds shared pointers to them.
ScanResult scan(const QString& folder) {
    VideoListController list;
    LibraryScan library(list);
    library.currentTeslaCamFolder = folder;
    library.scanFolder();
    return {list.content(), library.fileUrlsForProcessing, library.unreadableFolders};
}

// The pointer belongs to the result and is valid only as long as that result lives. It is null
// when no row has the path.
const TableRow* rowWithUrl(const ScanResult& result, const QString& url) {
    for (const auto& row : result.rows)
        if (row->url == url)
            return row.get();
    return nullptr;
}

// Keeps the order of the rows, so comparisons with this list also check how the recent videos are
// sorted.
QStringList recentUrls(const ScanResult& result) {
    QStringList urls;
    for (const auto& row : result.rows)
        if (row->recent)
            urls << row->url;
    return urls;
}

} // namespace

TEST(LibraryScan, MakesOneRowPerEventFolderTypedByItsPath) {
    const FootageTree tree;
    tree.file("TeslaCam/SavedClips/2021-05-01_12-34-56/event.json",
              R"({"city":"Springfield","reason":"user_interaction_honk"})");
    tree.minute("TeslaCam/SavedClips/2021-05-01_12-34-56", "2021-05-01_12-34-00");
    tree.minute("TeslaCam/SavedClips/2021-05-01_12-34-56/sub", "2021-05-01_12-20-00"); // never entered
    // An empty folder is enough for a row, since the name alone makes it an event.
    tree.dir("TeslaCam/SentryClips/2021-05-02_08-00-00");
    // Both folder names occur in this path, and Saved Clips wins. The folder in the next line lies
    // under neither and gets an empty type.
    tree.dir("TeslaCam/SentryClips/SavedClips/2021-05-03_09-00-00");
    tree.dir("TeslaCam/2021-05-04_10-00-00");
    // The minute in here would make a recent row and loose files if the scan entered a folder
    // ending in -original. The four rows expected below are the two saved events, the sentry event
    // and the untyped one.
    tree.minute("TeslaCam/SentryClips/2021-05-05_11-00-00-original/2021-05-05_11-00-00",
                "2021-05-05_11-00-00");

    const ScanResult result = scan(tree.path("TeslaCam"));
    ASSERT_EQ(result.rows.size(), 4u);
    const TableRow* saved = rowWithUrl(result, tree.path("TeslaCam/SavedClips/2021-05-01_12-34-56"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->type, "Saved Clips");
    EXPECT_EQ(saved->subtitle, "Springfield");
    ASSERT_TRUE(saved->event);
    EXPECT_EQ(saved->event->reason, "user_interaction_honk");
    EXPECT_EQ(saved->date, QDateTime(QDate(2021, 5, 1), QTime(12, 34, 56)));
    EXPECT_FALSE(saved->recent);
    EXPECT_FALSE(saved->flagged);

    const TableRow* sentry = rowWithUrl(result, tree.path("TeslaCam/SentryClips/2021-05-02_08-00-00"));
    ASSERT_TRUE(sentry);
    EXPECT_EQ(sentry->type, "Sentry Clips");
    // Without an event.json there is no city to show and no event to attach, but the row is still
    // made.
    EXPECT_EQ(sentry->subtitle, "");
    EXPECT_FALSE(sentry->event);
    EXPECT_EQ(rowWithUrl(result, tree.path("TeslaCam/SentryClips/SavedClips/2021-05-03_09-00-00"))->type,
              "Saved Clips");
    EXPECT_EQ(rowWithUrl(result, tree.path("TeslaCam/2021-05-04_10-00-00"))->type, "");
    EXPECT_TRUE(result.looseFiles.isEmpty()); // event folders and kept footage are not entered
}

TEST(LibraryScan, GroupsLooseMinutesByTheSeventySecondGap) {
    const FootageTree tree;
    // 60, 65, 75 s apart; then 69 s and exactly 70 s.
    for (const char* stamp : {"2021-05-01_12-00-00", "2021-05-01_12-01-00", "2021-05-01_12-02-05",
                              "2021-05-01_12-03-20", "2021-05-01_12-04-29", "2021-05-01_12-05-39"})
        tree.minute("TeslaCam/RecentClips", QString::fromLatin1(stamp));
    tree.minute("TeslaCam/RecentClips", "2021-05-01_12-30-00", {Camera::back}); // back alone is no minute

    const ScanResult result = scan(tree.path("TeslaCam"));
    const QString folder = tree.path("TeslaCam/RecentClips/");
    // The 75 second step starts a second video at 12-03-20, the 69 second step keeps 12-04-29 in
    // it, and the step of exactly 70 seconds starts a third. A gap therefore has to be below 70
    // seconds to continue a video.
    EXPECT_EQ(recentUrls(result), QStringList({folder + "2021-05-01_12-00-00", folder + "2021-05-01_12-03-20",
                                               folder + "2021-05-01_12-05-39"}));
    const TableRow& first = *result.rows.front();
    EXPECT_EQ(first.type, "Recent Clips");
    EXPECT_EQ(first.date, QDateTime(QDate(2021, 5, 1), QTime(12, 0)));
    EXPECT_EQ(first.subtitle, "");
    EXPECT_FALSE(first.event);
    // Six minutes of four files each plus the lone back file: a file can be loose without making a
    // row.
    EXPECT_EQ(result.looseFiles.size(), 6 * 4 + 1);
}

TEST(LibraryScan, EventRowsComeFirstThenRecentRowsEarliestFirst) {
    const FootageTree tree;
    tree.minute("TeslaCam/RecentClips", "2021-05-03_12-00-00");
    tree.minute("TeslaCam/RecentClips", "2021-05-01_12-00-00");
    // It is 60 seconds after the minute in the parent folder, so both join into one video and
    // three rows come out, not four. The row takes the path of the earliest minute.
    tree.minute("TeslaCam/RecentClips/older", "2021-05-01_12-01-00"); // other folder, same video
    // The latest date of all, yet its row comes first, because events are placed ahead of recent
    // videos whatever their dates.
    tree.dir("TeslaCam/SavedClips/2021-06-01_00-00-00");

    const ScanResult result = scan(tree.path("TeslaCam"));
    ASSERT_EQ(result.rows.size(), 3u);
    EXPECT_FALSE(result.rows[0]->recent);
    EXPECT_EQ(result.rows[1]->url, tree.path("TeslaCam/RecentClips/2021-05-01_12-00-00"));
    EXPECT_EQ(result.rows[2]->url, tree.path("TeslaCam/RecentClips/2021-05-03_12-00-00"));
}

TEST(LibraryScan, AMinuteStampFolderIsSearchedLikeAnyOther) {
    const FootageTree tree;
    // Event folders need a stamp with seconds. This folder has none, so it is entered, and the
    // minute inside becomes a recent video.
    tree.minute("TeslaCam/2021-05-01_12-34", "2021-05-01_12-34");
    const ScanResult result = scan(tree.path("TeslaCam"));
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_TRUE(result.rows[0]->recent);
    EXPECT_EQ(result.rows[0]->url, tree.path("TeslaCam/2021-05-01_12-34/2021-05-01_12-34"));
}

TEST(LibraryScan, ReplacesTheRowsOnEveryScanWithTitlesOfTheLocaleThen) {
    const ScopedTimeZone zone("UTC");
    const FootageTree tree;
    tree.dir("TeslaCam/SavedClips/2021-05-01_12-34-56");
    VideoListController list;
    LibraryScan library(list);
    // Each scan replaces the rows in one announced change.
    int changes = 0;
    QObject::connect(&list, &VideoListController::contentChanged, [&] { ++changes; });
    library.currentTeslaCamFolder = tree.path("TeslaCam");

    // A default QLocale takes the default in force at this point, so it must be made before the
    // first setDefault to be able to restore it.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    library.scanFolder();
    // Copied out now because the next scan replaces this row.
    const QString germanTitle = list.content().at(0)->title;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    library.scanFolder();
    QLocale::setDefault(previous);

    EXPECT_EQ(changes, 2);
    // Two scans of one event leave one row, so the second scan did not append to the first.
    ASSERT_EQ(list.content().size(), 1u);
    EXPECT_EQ(germanTitle, "01.05.2021, 12:34");
    EXPECT_TRUE(list.content()[0]->title.startsWith("May 1, 2021"));
}

// Links are never followed: not to a folder of the computer (its footage is not the drive's), not to
// "/" (the whole machine would be walked), not inside the folder. The footage folder itself may be one.
TEST(LibraryScan, LinksAreNeitherListedNorEntered) {
    const FootageTree tree;
    tree.minute("TeslaCam/RecentClips", "2021-05-01_12-00-00");
    tree.dir("TeslaCam/SavedClips/2021-05-01_12-34-56");
    tree.minute("elsewhere", "2021-05-02_12-00-00");
    tree.dir("elsewhere/2021-05-03_12-00-00");
    // The target of a link is relative to the folder that holds it, so this one leads back to
    // TeslaCam and following it would walk in a circle. Each call is asserted, since a link that
    // was not created would let the test pass without testing anything.
    ASSERT_EQ(symlink("..", tree.path("TeslaCam/RecentClips/loop").toUtf8()), 0);
    ASSERT_EQ(symlink("/", tree.path("TeslaCam/root").toUtf8()), 0);
    ASSERT_EQ(symlink("../elsewhere", tree.path("TeslaCam/a").toUtf8()), 0);
    // Following this would add an event from outside the folder, and the next link would list the
    // real event a second time under another name.
    ASSERT_EQ(symlink("../../elsewhere/2021-05-03_12-00-00",
                      tree.path("TeslaCam/SavedClips/2021-05-03_12-00-00").toUtf8()),
              0);
    ASSERT_EQ(symlink("2021-05-01_12-34-56", tree.path("TeslaCam/SavedClips/2021-05-01_12-35-00").toUtf8()),
              0);
    // A link to a single file: followed, it would add a fifth loose file and another recent video.
    ASSERT_EQ(symlink("../../elsewhere/2021-05-02_12-00-00-front.mp4",
                      tree.path("TeslaCam/RecentClips/2021-05-02_12-00-00-front.mp4").toUtf8()),
              0);
    ASSERT_EQ(symlink("missing", tree.path("TeslaCam/dangling").toUtf8()), 0);

    // The second pass scans the same tree through a link given as the root itself. The paths must
    // then start with the root as it was given, not with the folder it leads to.
    for (const QString& root : {tree.path("TeslaCam"), tree.path("linked-root")}) {
        if (root.endsWith("linked-root")) {
            ASSERT_EQ(symlink("TeslaCam", root.toUtf8()), 0);
        }
        const ScanResult result = scan(root);
        ASSERT_EQ(result.rows.size(), 2u); // the event and the Recent Clips video the folder holds
        EXPECT_TRUE(rowWithUrl(result, root + "/SavedClips/2021-05-01_12-34-56"));
        EXPECT_EQ(result.looseFiles.size(), 4);
        for (const QString& file : result.looseFiles)
            EXPECT_TRUE(file.startsWith(root + "/RecentClips/2021-05-01_12-00-00")) << file.toStdString();
    }
}

TEST(LibraryScan, UnlistableFolderIsNamedAndGivesAnEmptyList) {
    const FootageTree tree;
    // A missing folder and a plain file end the same way: no rows, and the path reported as
    // unreadable.
    const ScanResult missing = scan(tree.path("missing"));
    EXPECT_TRUE(missing.rows.empty());
    EXPECT_EQ(missing.unreadableFolders, QStringList({tree.path("missing")}));
    tree.file("plain-file");
    const ScanResult file = scan(tree.path("plain-file"));
    EXPECT_TRUE(file.rows.empty());
    EXPECT_EQ(file.unreadableFolders, QStringList({tree.path("plain-file")}));
}

TEST(LibraryScan, SurvivesNamesThatAreNotUtf8OrVeryLong) {
    const FootageTree tree;
    // The names below are not valid UTF-8 and cannot be carried by a QString, so they are made
    // from raw bytes with POSIX calls.
    const QByteArray root = QFile::encodeName(tree.path("TeslaCam"));
    tree.minute("TeslaCam/RecentClips", "2021-05-01_12-00-00");
    // With the suffix the name has 250 bytes, just under the limit of 255 that common file systems
    // set.
    tree.file("TeslaCam/RecentClips/" + QString(240, u'x') + "-front.mp4");
    ASSERT_EQ(mkdir((root + "/SavedClips").constData(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/SavedClips/caf\xe9").constData(), 0755), 0);
    // A good event name inside the folder that is skipped, so it must not give a row.
    ASSERT_EQ(mkdir((root + "/SavedClips/caf\xe9/2021-05-01_12-34-56").constData(), 0755), 0);
    const int fd = ::open((root + "/RecentClips/\xff\xfe-front.mp4").constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    const ScanResult result = scan(tree.path("TeslaCam"));
    EXPECT_EQ(recentUrls(result), QStringList({tree.path("TeslaCam/RecentClips/2021-05-01_12-00-00")}));
    EXPECT_EQ(result.rows.size(), 1u);             // the folder whose name cannot be kept is skipped...
    EXPECT_EQ(result.unreadableFolders.size(), 1); // ...and said so
    // The four files of the real minute, the long name and the undecodable name. The last two are
    // collected as loose files but hold no stamp and make no video.
    EXPECT_EQ(result.looseFiles.size(), 4 + 2);
}

TEST(ValidFiles, FirstLocationOfAnInstantWinsAndOrderIsKept) {
    const ScopedTimeZone zone("UTC");
    const auto files =
        validFiles({"/a/2021-05-01_12-35-00-front.mp4", "/a/2021-05-01_12-34-front.mp4",
                    "/a/2021-05-01_12-34-00-front.mp4", "/b/2021-05-01_12-34-00-left_repeater.mp4",
                    "/a/2021-05-01_12-36-00-back.mp4", "/a/2021-05-01_12-37-00-front-transcoded.mp4",
                    "/a/event.json", "/a/2021-05-01_12-35-00-right_repeater.mp4"});
    // 12-35-00 stays ahead of 12-34 because input order is kept, not time order. 12-34 and
    // 12-34-00 are the same instant, so the first spelling stays and the later ones, in /a and in
    // /b, are dropped. The back file, the transcoded copy and event.json name no minute.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].url, "/a/2021-05-01_12-35-00");
    EXPECT_EQ(files[1].url, "/a/2021-05-01_12-34");
    EXPECT_EQ(files[1].date, QDateTime(QDate(2021, 5, 1), QTime(12, 34)));
}

TEST(ValidFiles, SuffixRemovalMatchesQStringRemove) {
    // Removal is a single pass: taking the suffix out of "-fr-front.mp4ont.mp4" leaves
    // "-front.mp4", which must stay even though it now matches.
    const char* const names[] = {"2021-05-01_12-34-front.mp4",
                                 "-front.mp4-front.mp4",
                                 "-fr-front.mp4ont.mp4",
                                 "-front.mp",
                                 "",
                                 "x-front.mp4y",
                                 "--front.mp4",
                                 "-front.mp4"};
    for (const char* name : names) {
        QString expected = QString::fromLatin1(name);
        expected.remove(QStringLiteral("-front.mp4"));
        QString ours = QString::fromLatin1(name);
        removeAllOccurrences(ours, u"-front.mp4");
        EXPECT_EQ(ours, expected) << name;
    }
    // Front, left and right suffixes are taken out wherever they stand, but the back suffix stays.
    // A back file's name therefore never becomes a plain stamp, which is why it cannot name a
    // loose minute.
    EXPECT_EQ(looseFileStamp(u"a-front.mp4-right_repeater.mp4-left_repeater.mp4-back.mp4"), "a-back.mp4");
}

// The car's clock need not follow the viewer's zone: footage stamped inside the hour skipped when the
// clocks went forward is listed, and playback finds its files again by the stamps it rebuilds.
TEST(LibraryScan, ListsFootageStampedInAClockChangeGap) {
    const ScopedTimeZone zone("America/New_York");
    const FootageTree tree;
    tree.minute("TeslaCam/SavedClips/2021-03-14_02-30-00", "2021-03-14_02-29-00");
    // 01-59 is read as 06:59 UTC and, with the offset from before the change, 02-00 as 07:00 and
    // 02-01 as 07:01. They are 60 seconds apart and form one video.
    for (const char* stamp : {"2021-03-14_01-59", "2021-03-14_02-00", "2021-03-14_02-01"})
        tree.minute("TeslaCam/RecentClips", QString::fromLatin1(stamp));

    const ScanResult result = scan(tree.path("TeslaCam"));
    const TableRow* saved = rowWithUrl(result, tree.path("TeslaCam/SavedClips/2021-03-14_02-30-00"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->date.toUTC(), QDateTime(QDate(2021, 3, 14), QTime(7, 30), Qt::UTC));
    EXPECT_EQ(recentUrls(result), QStringList{tree.path("TeslaCam/RecentClips/2021-03-14_01-59")});

    const auto recent =
        recentMinuteList(*rowWithUrl(result, tree.path("TeslaCam/RecentClips/2021-03-14_01-59")));
    ASSERT_TRUE(recent);
    ASSERT_EQ(recent->minutes.size(), 3u);
    // Had a date been moved out of the gap, to 03-00 say, the rebuilt name would not match a file.
    for (const QDateTime& minute : recent->minutes)
        EXPECT_TRUE(QFile::exists(
            cameraFilePath(tree.path("TeslaCam/RecentClips"), minute, recent->formatIndex, Camera::front)))
            << minute.toString(Qt::ISODate).toStdString();
    const auto event = eventMinuteList(*saved);
    ASSERT_TRUE(event);
    ASSERT_EQ(event->minutes.size(), 1u);
    EXPECT_TRUE(
        QFile::exists(cameraFilePath(saved->url, event->minutes[0], event->formatIndex, Camera::back)));
}

TEST(LibraryScan, NamesWithDigitsOtherThanAsciiAreNoFootage) {
    const FootageTree tree;
    // Full-width digits in a file name and, next, in a folder name. Neither is read as a stamp, so
    // only the ASCII minute gives a row.
    tree.minute("TeslaCam/RecentClips", QString::fromUtf16(u"２０２１-05-01_14-00-00"));
    tree.dir(QString::fromUtf16(u"TeslaCam/SavedClips/２０２１-05-01_14-00-00"));
    tree.minute("TeslaCam/RecentClips", "2021-05-01_15-00-00");
    const ScanResult result = scan(tree.path("TeslaCam"));
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0]->url, tree.path("TeslaCam/RecentClips/2021-05-01_15-00-00"));
}
