// SPDX-License-Identifier: GPL-3.0-or-later
#include "FootageTree.h"
#include "library/FileNameFormatters.h"
#include "library/MinuteList.h"

#include <gtest/gtest.h>

using namespace camdeck;
using camdeck::testing::FootageTree;
using camdeck::testing::ScopedTimeZone;

namespace {

// Builds the lists of minutes from files on disk, once for an event folder and once for a recent
// video whose path ends in its start stamp. Each test lays out files in its own FootageTree, hands
// a bare row with little more than a path and the recent flag to eventMinuteList or
// recentMinuteList, and compares the minutes as stamp text. Format index 1 goes with stamps that
// carry seconds and 0 with stamps that stop at the minute. That index has to travel with the
// minutes, because a camera file name can only be rebuilt from both together.
TableRow eventRow(const QString& folder) {
    return TableRow(false, folder, {}, {}, false, {}, "Saved Clips", nullptr);
}

TableRow recentRow(const QString& url) {
    return TableRow(false, url, {}, {}, true, {}, "Recent Clips", nullptr);
}

// Formats with the seconds pattern whatever the list's own formatIndex says, so a minute stamp
// would come out with -00 added.
std::vector<QString> stamps(const MinuteList& list) {
    std::vector<QString> out;
    for (const QDateTime& minute : list.minutes)
        out.push_back(formatStamp(minute, secondsFormatIndex));
    return out;
}

} // namespace

TEST(EventMinuteList, ListsEachMinuteOnceInTimeOrder) {
    const FootageTree tree;
    const QString folder = tree.dir("SavedClips/2021-05-01_12-40-00");
    tree.minute("SavedClips/2021-05-01_12-40-00", "2021-05-01_12-39-00");
    // Inside an event folder one camera file of any of these kinds is enough to name its minute,
    // even the back camera alone, which does not count in Recent Clips.
    tree.minute("SavedClips/2021-05-01_12-40-00", "2021-05-01_12-38-00", {Camera::left});
    tree.minute("SavedClips/2021-05-01_12-40-00", "2021-05-01_12-37-00", {Camera::back});
    tree.file("SavedClips/2021-05-01_12-40-00/event.json", "{}");
    tree.file("SavedClips/2021-05-01_12-40-00/thumb.png");
    // The transcoded copy must not add 12-36-00; the expected list starts at 12-37-00.
    tree.file("SavedClips/2021-05-01_12-40-00/2021-05-01_12-36-00-front-transcoded.mp4");

    const auto list = eventMinuteList(eventRow(folder));
    ASSERT_TRUE(list);
    EXPECT_EQ(stamps(*list),
              (std::vector<QString>{"2021-05-01_12-37-00", "2021-05-01_12-38-00", "2021-05-01_12-39-00"}));
    EXPECT_EQ(list->formatIndex, 1);
}

TEST(EventMinuteList, MinuteStampsGiveFormatIndexZero) {
    const FootageTree tree;
    tree.minute("SavedClips/2019-06-01_12-40-00", "2019-06-01_12-34");
    tree.file("SavedClips/2019-06-01_12-40-00/event.json", "{}");
    tree.file("SavedClips/2019-06-01_12-40-00/thumb.png");
    const auto list = eventMinuteList(eventRow(tree.path("SavedClips/2019-06-01_12-40-00")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->formatIndex, 0);
    ASSERT_EQ(list->minutes.size(), 1u);
    // The camera file names are rebuilt from the list.
    const QString folder = minuteFolder(eventRow(tree.path("SavedClips/2019-06-01_12-40-00")));
    for (const Camera camera : classicCameras)
        EXPECT_TRUE(QFile::exists(cameraFilePath(folder, list->minutes[0], list->formatIndex, camera)));
}

TEST(EventMinuteList, KeepsTheCallersIndexWhenNothingParsesAndFailsWithoutAFolder) {
    const FootageTree tree;
    tree.file("SentryClips/2021-05-01_12-40-00/event.json", "{}");
    // The folder exists but holds no stamp to take a format from, so the result is an empty list
    // that carries the 0 passed in. A folder that does not exist gives no list at all.
    const auto empty = eventMinuteList(eventRow(tree.path("SentryClips/2021-05-01_12-40-00")), 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->minutes.empty());
    EXPECT_EQ(empty->formatIndex, 0);
    EXPECT_FALSE(eventMinuteList(eventRow(tree.path("SentryClips/gone"))));
}

TEST(RecentMinuteList, TakesTheRunFromTheVideosStartInItsOwnFolder) {
    const ScopedTimeZone zone("Europe/Berlin");
    const FootageTree tree;
    // Starting at 12-00-00, the steps of 60 and 65 seconds continue the run and the step of 75
    // seconds to 12-03-20 ends it. 11-59-00 is close enough in time but lies before the start, so
    // it is left out.
    for (const char* stamp : {"2021-05-01_11-59-00", "2021-05-01_12-00-00", "2021-05-01_12-01-00",
                              "2021-05-01_12-02-05", "2021-05-01_12-03-20"})
        tree.minute("RecentClips", QString::fromLatin1(stamp));
    tree.minute("RecentClips/other", "2021-05-01_12-01-30"); // grouped by the scan, not listed here
    // If a back file counted, 12-00-30 would show up between the first two minutes.
    tree.file("RecentClips/2021-05-01_12-00-30-back.mp4");

    const auto list = recentMinuteList(recentRow(tree.path("RecentClips/2021-05-01_12-00-00")));
    ASSERT_TRUE(list);
    EXPECT_EQ(stamps(*list),
              (std::vector<QString>{"2021-05-01_12-00-00", "2021-05-01_12-01-00", "2021-05-01_12-02-05"}));
    EXPECT_EQ(list->formatIndex, 1);
    const auto last = recentMinuteList(recentRow(tree.path("RecentClips/2021-05-01_12-03-20")));
    ASSERT_TRUE(last);
    EXPECT_EQ(stamps(*last), (std::vector<QString>{"2021-05-01_12-03-20"}));
}

TEST(RecentMinuteList, MinuteStampsAndFailures) {
    const FootageTree tree;
    tree.minute("RecentClips", "2019-06-01_12-34");
    tree.minute("RecentClips", "2019-06-01_12-35");
    const auto list = recentMinuteList(recentRow(tree.path("RecentClips/2019-06-01_12-34")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->minutes.size(), 2u);
    EXPECT_EQ(list->formatIndex, 0);
    EXPECT_TRUE(QFile::exists(cameraFilePath(tree.path("RecentClips"), list->minutes[1], 0, Camera::right)));

    // A name that is no stamp and a folder that is gone both give no list, not an empty one.
    EXPECT_FALSE(recentMinuteList(recentRow(tree.path("RecentClips/not-a-stamp"))));
    EXPECT_FALSE(recentMinuteList(recentRow(tree.path("gone/2019-06-01_12-34"))));
}
