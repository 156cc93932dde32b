// SPDX-License-Identifier: GPL-3.0-or-later
// Newer cars write six camera files a minute: the minute lists, deletion and the reveal take all of
// them.
#include "FootageTree.h"
#include "library/FileNameFormatters.h"
#include "library/FileOperations.h"
#include "library/MinuteList.h"
#include "library/VideoListController.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace camdeck;
using camdeck::testing::FootageTree;

namespace {

// Follows footage with pillar cameras through listing, deletion and reveal. Rows are built by hand
// from a folder and a stamp, without a scan, so each operation has to find the camera files on
// disk by itself. In an event folder a pillar file can name a minute, while in Recent Clips it
// only belongs to a minute that another camera names. The tests write files for the six cameras in
// this list and check them against realCameras, the library's own list.
constexpr std::initializer_list<Camera> sixCameras = {Camera::front, Camera::left,       Camera::right,
                                                      Camera::back,  Camera::leftPillar, Camera::rightPillar};

// The folder's own name must be a valid stamp, because the result of stampDate is dereferenced
// unchecked.
TableRowPtr eventRow(const QString& folder) {
    return std::make_shared<TableRow>(false, folder, "title", *stampDate(QFileInfo(folder).fileName()), false,
                                      "", "Saved Clips", nullptr);
}

// The path joins folder and stamp without a camera suffix, so it names a video and not a file on
// disk. The stamp must be valid here too.
TableRowPtr recentRow(const QString& folder, const QString& stamp) {
    return std::make_shared<TableRow>(false, folder + u'/' + stamp, "title", *stampDate(stamp), true, "",
                                      "Recent Clips", nullptr);
}

QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(SixCameraMinuteList, EventMinutesNamedOnlyByPillarFilesCount) {
    const FootageTree tree;
    const QString folder = tree.dir("SavedClips/2024-05-01_12-40-00");
    tree.minute("SavedClips/2024-05-01_12-40-00", "2024-05-01_12-38-00", sixCameras);
    // The car lost every other file of this minute: the pillar file still names it.
    tree.minute("SavedClips/2024-05-01_12-40-00", "2024-05-01_12-39-00", {Camera::rightPillar});
    const auto list = eventMinuteList(*eventRow(folder));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->minutes.size(), 2u);
    // The first minute is 12-38-00, the complete one, so all six names rebuilt from it must exist.
    for (const Camera camera : realCameras)
        EXPECT_TRUE(QFile::exists(cameraFilePath(folder, list->minutes[0], list->formatIndex, camera)))
            << cameraFileName(camera).toStdString();
}

TEST(SixCameraMinuteList, RecentMinutesOfSixCamerasAreOneMinuteEach) {
    const FootageTree tree;
    for (const char* stamp : {"2024-05-01_12-00-00", "2024-05-01_12-01-00"})
        tree.minute("RecentClips", QString::fromLatin1(stamp), sixCameras);
    // Like the back camera's, a pillar file alone is no minute and does not extend the video.
    tree.minute("RecentClips", "2024-05-01_12-02-00", {Camera::leftPillar, Camera::back});
    const auto list = recentMinuteList(*recentRow(tree.path("RecentClips"), "2024-05-01_12-00-00"));
    ASSERT_TRUE(list);
    // 12-02-00 is only 60 seconds after the second minute and would have made three if its files
    // counted.
    EXPECT_EQ(list->minutes.size(), 2u);
}

TEST(SixCameraDeletion, DeletingARecentVideoRemovesAllSixFilesOfEachMinute) {
    const FootageTree tree;
    const QString recent = tree.dir("RecentClips");
    // 12-10-00 comes nine minutes after 12-01-00, far past the gap that ends a video. It belongs
    // to another one, and its six files must survive the deletion.
    for (const char* stamp : {"2024-05-01_12-00-00", "2024-05-01_12-01-00", "2024-05-01_12-10-00"})
        tree.minute("RecentClips", QString::fromLatin1(stamp), sixCameras);
    tree.file("RecentClips/2024-05-01_12-00-00-left_pillar-transcoded.mp4"); // not the car's: stays

    VideoListController list;
    const TableRowPtr video = recentRow(recent, "2024-05-01_12-00-00");
    list.addObject(video);
    const DeletionResult result = deleteRows(list, {video}, nullptr);
    EXPECT_TRUE(result.finished);
    QStringList left{"2024-05-01_12-00-00-left_pillar-transcoded.mp4"};
    for (const Camera camera : realCameras)
        left << "2024-05-01_12-10-00" + cameraSuffix(camera);
    // namesIn returns names in sorted order, so the expected names have to be sorted before the
    // lists are compared.
    left.sort();
    EXPECT_EQ(namesIn(recent), left);
}

TEST(SixCameraReveal, ARecentVideoWithoutItsFrontFileShowsAnotherCameraFile) {
    const FootageTree tree;
    const QString recent = tree.dir("RecentClips");
    // With no front file, both the left repeater and the left pillar could be shown, and the
    // repeater is expected. The later minute has a front file, which comes before the others.
    tree.minute("RecentClips", "2024-05-01_12-00-00", {Camera::left, Camera::leftPillar});
    tree.minute("RecentClips", "2024-05-01_12-05-00", sixCameras);
    EXPECT_EQ(revealTarget(*recentRow(recent, "2024-05-01_12-00-00")),
              recent + "/2024-05-01_12-00-00-left_repeater.mp4");
    EXPECT_EQ(revealTarget(*recentRow(recent, "2024-05-01_12-05-00")),
              recent + "/2024-05-01_12-05-00-front.mp4");
    // An event is revealed as its folder, even an empty one, since no camera file has to be
    // picked.
    const QString event = tree.dir("SavedClips/2024-05-01_12-40-00");
    EXPECT_EQ(revealTarget(*eventRow(event)), event);
}
