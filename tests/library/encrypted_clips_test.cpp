// SPDX-License-Identifier: GPL-3.0-or-later
// Encrypted recordings under "EncryptedClips": counted, never listed; anything readable there still is.
#include "FootageTree.h"
#include "library/EncryptedClips.h"
#include "library/LibraryScan.h"
#include "library/VideoListController.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace camdeck;
using camdeck::testing::FootageTree;

namespace {

const QByteArray sealed("\x12\x9a\x07\x33not-an-mp4-at-all-only-noise", 32);
const QByteArray mp4Start("\x00\x00\x00\x18"
                          "ftypmp42\x00\x00\x00\x00mp42isom",
                          24);

} // namespace

TEST(EncryptedClips, OnlyFilesWithoutTheMp4TypeAtByteFourAreEncrypted) {
    const FootageTree tree;
    EXPECT_TRUE(isEncryptedClipFile(QFile::encodeName(tree.file("a-front.mp4", sealed))));
    EXPECT_FALSE(isEncryptedClipFile(QFile::encodeName(tree.file("b-front.mp4", mp4Start))));
    // Empty and tiny files are damaged footage, not encrypted.
    EXPECT_FALSE(isEncryptedClipFile(QFile::encodeName(tree.file("c-front.mp4", ""))));
    EXPECT_FALSE(isEncryptedClipFile(QFile::encodeName(tree.file("d-front.mp4", "1234567"))));
    EXPECT_FALSE(isEncryptedClipFile(QFile::encodeName(tree.dir("folder"))));
    EXPECT_FALSE(isEncryptedClipFile(QFile::encodeName(tree.path("missing"))));
    // A named pipe is not opened for reading, so the scan cannot hang on one.
    const QByteArray pipe = QFile::encodeName(tree.path("2026-07-01_08-00-00-front.mp4"));
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    EXPECT_FALSE(isEncryptedClipFile(pipe));
}

TEST(EncryptedClips, TheScanCountsThemAndListsWhatIsPlayable) {
    const FootageTree tree;
    tree.file("TeslaCam/EncryptedClips/RecentClips/2026-07-01_08-00-00-front.mp4", sealed);
    tree.file("TeslaCam/EncryptedClips/RecentClips/2026-07-01_08-00-00-left_repeater.mp4", sealed);
    // A playable clip among them is listed as it would be anywhere else.
    tree.file("TeslaCam/EncryptedClips/RecentClips/2026-07-01_10-00-00-front.mp4", mp4Start);
    // An event folder of encrypted files only is no video; its event.json is no clip.
    tree.file("TeslaCam/EncryptedClips/SentryClips/2026-07-01_09-00-00/2026-07-01_08-59-00-front.mp4",
              sealed);
    tree.file("TeslaCam/EncryptedClips/SentryClips/2026-07-01_09-00-00/event.json", "{}");
    tree.file("TeslaCam/EncryptedClips/SentryClips/2026-07-01_09-00-00/thumb.png", "png-bytes-here");
    // Outside that folder a file is footage whatever its bytes: damaged, not encrypted.
    tree.file("TeslaCam/RecentClips/2026-07-01_07-00-00-front.mp4", sealed);

    VideoListController list;
    LibraryScan scan(list);
    scan.currentTeslaCamFolder = tree.path("TeslaCam");
    scan.scanFolder();
    EXPECT_EQ(scan.encryptedClipCount, 3);
    ASSERT_EQ(list.content().size(), 2u);
    for (const TableRowPtr& row : list.content())
        EXPECT_TRUE(row->recent);

    // A new scan counts afresh.
    QFile::remove(tree.path("TeslaCam/EncryptedClips/RecentClips/2026-07-01_08-00-00-front.mp4"));
    scan.scanFolder();
    EXPECT_EQ(scan.encryptedClipCount, 2);
}

TEST(EncryptedClips, TheNoticeSaysHowManyAndWhereTheCarsSettingIs) {
    EXPECT_TRUE(encryptedClipsNotice(1).startsWith("1 encrypted clip was found"));
    EXPECT_TRUE(encryptedClipsNotice(12).startsWith("12 encrypted clips were found"));
    EXPECT_TRUE(encryptedClipsNotice(2).contains("Controls > Safety > Encrypt Dashcam Recordings"));
}
