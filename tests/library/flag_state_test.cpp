// SPDX-License-Identifier: GPL-3.0-or-later
#include "FootageTree.h"
#include "library/FlagState.h"
#include "library/LibraryScan.h"
#include "library/VideoListController.h"
#include "platform/FileLabels.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace camdeck;
using camdeck::testing::FootageTree;

// The tag as a QString, so that tests can use it bare or add a suffix after a newline, the two
// forms in which it is put into tag lists below.
const QString olderTag = QString::fromLatin1(olderFlagTag);

// A label other than 7 does not count as a flag, and a path that does not exist is simply not
// flagged.
TEST(IsFlagged, ReadsLabelSevenOnTheTarget) {
    const FootageTree tree;
    const QString folder = tree.dir("SavedClips/2021-05-01_12-34-56");
    EXPECT_FALSE(isFlagged(folder)); // no sidecar
    ASSERT_TRUE(platform::writeLabelNumber(folder, 6));
    EXPECT_FALSE(isFlagged(folder));
    ASSERT_TRUE(platform::writeLabelNumber(folder, 7));
    EXPECT_TRUE(isFlagged(folder));
    EXPECT_FALSE(isFlagged(tree.path("SavedClips/gone")));
}

TEST(IsFlagged, TurnsTheOlderTagIntoTheLabelKeepingOtherTagsInOrder) {
    const FootageTree tree;
    const QString front = tree.file("RecentClips/2021-05-01_12-00-00-front.mp4");
    // The older tag appears twice, once with a "\n0" suffix and once bare. Both must go, while
    // "Work\n2" keeps its suffix and stays ahead of "Home".
    ASSERT_TRUE(platform::writeTags(front, {"Work\n2", olderTag + "\n0", "Home", olderTag}));

    EXPECT_TRUE(isFlagged(front));
    const auto after = platform::readFileMetadata(front);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->labelNumber, 7);
    EXPECT_EQ(after->tags, QStringList({"Work\n2", "Home"}));
    // The older tag is gone by now, so this answer can come only from label 7.
    EXPECT_TRUE(isFlagged(front)); // now by the label
}

// A drive that takes no more writes: the older tag still counts, and nothing is half-written.
TEST(IsFlagged, AFailedConversionLeavesTheFileAsItWasAndStillFlagged) {
    const FootageTree tree;
    const QString front = tree.file("RecentClips/2021-05-01_12-00-00-front.mp4");
    ASSERT_TRUE(platform::writeTags(front, {olderTag, "Home"}));
    const auto before = platform::readFileMetadata(front);

    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, it
    // lets the write fail with an error that the code under test can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = previous;
    // Just the soft limit is lowered. The hard limit stays, so an unprivileged process can raise
    // the soft one again afterwards.
    tiny.rlim_cur = 16; // every sidecar write now fails
    setrlimit(RLIMIT_FSIZE, &tiny);
    // The answer is stored and checked later, because the limit holds for the whole process and
    // would also hit output that the test framework writes to a file.
    const bool flagged = isFlagged(front);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(flagged);
    const auto after = platform::readFileMetadata(front);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->tags, before->tags); // nothing half-written
    // The label was not set either, so the flag still rests on the older tag and a later call can
    // try the conversion again.
    EXPECT_EQ(after->labelNumber, 0);
}

// One event is flagged by label and one recent video by the older tag; the other event and the
// other video must stay unflagged in the same scan.
TEST(IsFlagged, TheScanReadsFlagsOfEventsAndRecentVideos) {
    const FootageTree tree;
    const QString flaggedEvent = tree.dir("TeslaCam/SavedClips/2021-05-01_12-34-56");
    tree.dir("TeslaCam/SavedClips/2021-05-02_12-34-56");
    tree.minute("TeslaCam/RecentClips", "2021-05-01_12-00-00");
    tree.minute("TeslaCam/RecentClips", "2021-05-01_13-00-00");
    ASSERT_TRUE(platform::writeLabelNumber(flaggedEvent, 7));
    ASSERT_TRUE(platform::writeTags(tree.path("TeslaCam/RecentClips/2021-05-01_13-00-00-front.mp4"),
                                    {"Blue\n4", olderTag}));

    VideoListController list;
    LibraryScan library(list);
    library.currentTeslaCamFolder = tree.path("TeslaCam");
    library.scanFolder();

    QStringList flagged;
    for (const auto& row : list.content())
        if (row->flagged)
            flagged << row->url;
    flagged.sort();
    // The recent video is listed by its stamp path without "-front.mp4", although its flag was
    // read from the front file. It sorts first because "RecentClips" comes before "SavedClips".
    EXPECT_EQ(flagged, QStringList({tree.path("TeslaCam/RecentClips/2021-05-01_13-00-00"), flaggedEvent}));
    // Scanning also converts: the older tag has been removed from the file on the drive and the
    // unrelated tag kept.
    EXPECT_EQ(
        platform::readFileMetadata(tree.path("TeslaCam/RecentClips/2021-05-01_13-00-00-front.mp4"))->tags,
        QStringList({"Blue\n4"}));
    // The sidecars the flags live in are hidden from the walk.
    EXPECT_FALSE(library.fileUrlsForProcessing.join('\n').contains("/._"));
}
