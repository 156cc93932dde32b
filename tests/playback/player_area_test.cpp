// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayerRig.h"
#include "SessionFootage.h"
#include "make-footage/FrameCode.h"
#include "make-footage/TeslaCamTree.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using testing::allCameras;
using testing::eventRow;
using testing::PlayerRig;
using testing::waitUntil;

TableRowPtr fourCameraRow() {
    return eventRow("four-cameras", {allCameras(3)});
}

// As the platform delivers a double click: a click, then the second press as a double click.
void doubleClick(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
}

bool allShowing(const PlayerRig& rig) {
    for (const auto& [camera, view] : rig.views)
        if (!view->isHidden() && (!view->player() || !view->player()->currentFrame().isValid()))
            return false;
    return true;
}

TEST(PlayerArea, SelectingAVideoTilesAndPlaysAllFourCamerasFromTheStart) {
    PlayerRig rig;
    rig.session.currentRow = fourCameraRow();
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    ASSERT_TRUE(waitUntil([&] { return allShowing(rig); }));
    EXPECT_FALSE(rig.session.paused());
    // 1600 x 900: 600 x 450 tiles with 100 on each side; front and back on top.
    EXPECT_EQ(rig.views[Camera::front]->geometry(), QRect(100, 0, 600, 450));
    EXPECT_EQ(rig.views[Camera::back]->geometry(), QRect(900, 0, 600, 450));
    EXPECT_EQ(rig.views[Camera::right]->geometry(), QRect(100, 450, 600, 450));
    EXPECT_EQ(rig.views[Camera::left]->geometry(), QRect(900, 450, 600, 450));
    for (const auto& [camera, view] : rig.views) {
        // Four cameras: the pillar views stay hidden.
        EXPECT_EQ(view->isVisible(), !isPillar(camera));
        if (!isPillar(camera)) {
            EXPECT_LT(footage::decodeFrameIndex(view->player()->currentFrame().image), 36)
                << rawValue(camera);
        }
    }
}

TEST(PlayerArea, ResizingPlacesTheTilesForTheNewShape) {
    PlayerRig rig({800, 900});
    rig.session.currentRow = fourCameraRow();
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    // 800 x 900: full-width 400 x 300 tiles, 75 above and below each pair.
    EXPECT_EQ(rig.views[Camera::front]->geometry(), QRect(0, 75, 400, 300));
    EXPECT_EQ(rig.views[Camera::left]->geometry(), QRect(400, 525, 400, 300));
    rig.enclosing->resize(1200, 900);
    EXPECT_EQ(rig.views[Camera::front]->geometry(), QRect(0, 0, 600, 450));
    EXPECT_EQ(rig.views[Camera::left]->geometry(), QRect(600, 450, 600, 450));
    EXPECT_TRUE(rig.scrubber->blackCanvas());
    EXPECT_TRUE(waitUntil([&] { return !rig.scrubber->blackCanvas(); })); // thumbnails once settled
}

TEST(PlayerArea, DoubleClickZoomsInAndOutAndAClickPicksTheScrubbersCamera) {
    PlayerRig rig;
    rig.session.currentRow = fourCameraRow();
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    CameraView* back = rig.views[Camera::back];

    doubleClick(back);
    EXPECT_EQ(rig.session.scrubberCamera(), Camera::back);
    EXPECT_EQ(rig.session.currentlyPlayingVideo(), Camera::back);
    EXPECT_EQ(back->geometry(), QRect(0, 0, 1600, 900));
    for (const Camera other : {Camera::front, Camera::left, Camera::right})
        EXPECT_TRUE(rig.views[other]->isHidden());

    const media::ImageGenerator* generator = rig.scrubber->imageGenerator();
    doubleClick(back);
    EXPECT_EQ(rig.session.currentlyPlayingVideo(), Camera::all);
    EXPECT_EQ(back->geometry(), QRect(900, 0, 600, 450));
    for (const auto& [camera, view] : rig.views)
        EXPECT_EQ(view->isHidden(), isPillar(camera)); // a four-camera video
    // Still the scrubber's camera: no new thumbnails.
    EXPECT_EQ(rig.scrubber->imageGenerator(), generator);

    QTest::mouseClick(rig.views[Camera::left], Qt::LeftButton);
    EXPECT_EQ(rig.session.scrubberCamera(), Camera::left);
    EXPECT_NE(rig.scrubber->imageGenerator(), generator);
}

// Newer cars: 3 x 2 tiles with the pillar cameras beside the front one, all six playing on one clock,
// and zoom and the scrubber's camera work for the pillars as for any camera.
TEST(PlayerArea, ASixCameraVideoTilesThreeByTwoAndPlaysEveryCamera) {
    PlayerRig rig;
    rig.session.currentRow = eventRow("six-cameras", {testing::sixCameras(3)});
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    EXPECT_TRUE(rig.session.hasPillarVideo());
    ASSERT_TRUE(waitUntil([&] { return allShowing(rig); }));
    // 1600 x 900: cells of 533.3 x 450, tiles 533.3 x 400 with 25 above and below; rounded to whole
    // pixels, neighbouring tiles meet without a gap.
    EXPECT_EQ(rig.views[Camera::leftPillar]->geometry(), QRect(0, 25, 533, 400));
    EXPECT_EQ(rig.views[Camera::front]->geometry(), QRect(533, 25, 534, 400));
    EXPECT_EQ(rig.views[Camera::rightPillar]->geometry(), QRect(1067, 25, 533, 400));
    EXPECT_EQ(rig.views[Camera::left]->geometry(), QRect(0, 475, 533, 400));
    EXPECT_EQ(rig.views[Camera::back]->geometry(), QRect(533, 475, 534, 400));
    EXPECT_EQ(rig.views[Camera::right]->geometry(), QRect(1067, 475, 533, 400));
    for (const auto& [camera, view] : rig.views) {
        EXPECT_TRUE(view->isVisible()) << rawValue(camera);
        EXPECT_EQ(view->player()->clock(), rig.session.clock()) << rawValue(camera);
    }

    CameraView* pillar = rig.views[Camera::rightPillar];
    doubleClick(pillar);
    EXPECT_EQ(rig.session.scrubberCamera(), Camera::rightPillar);
    EXPECT_EQ(rig.session.currentlyPlayingVideo(), Camera::rightPillar);
    EXPECT_EQ(pillar->geometry(), QRect(0, 0, 1600, 900));
    for (const auto& [camera, view] : rig.views)
        EXPECT_EQ(view->isHidden(), camera != Camera::rightPillar);
    doubleClick(pillar);
    EXPECT_EQ(rig.session.currentlyPlayingVideo(), Camera::all);
    EXPECT_EQ(pillar->geometry(), QRect(1067, 25, 533, 400));
    QTest::mouseClick(rig.views[Camera::leftPillar], Qt::LeftButton);
    EXPECT_EQ(rig.session.scrubberCamera(), Camera::leftPillar);

    // The next four-camera video goes back to 2 x 2 and hides the pillar views.
    rig.session.currentRow = fourCameraRow();
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    EXPECT_FALSE(rig.session.hasPillarVideo());
    EXPECT_EQ(rig.session.scrubberCamera(), Camera::front);
    EXPECT_TRUE(rig.views[Camera::leftPillar]->isHidden());
    EXPECT_EQ(rig.views[Camera::front]->geometry(), QRect(100, 0, 600, 450));
}

// Damaged files as the car leaves them: the video still plays, and each camera whose file cannot be
// read at all shows a "damaged file" card with the file's name for that minute, not black.
TEST(PlayerArea, DamagedFilesShowACardWithTheirNameNotBlack) {
    PlayerRig rig;
    const TableRowPtr row = eventRow("damaged", {allCameras(2)});
    const QString stamp = footage::stampText(testing::eventStart(), footage::StampStyle::seconds);
    const QString folder = row->url + "/" + stamp;
    {
        QFile empty(folder + "-left_repeater.mp4");
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QFile garbage(folder + "-right_repeater.mp4");
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write(QByteArray(4096, '\x5a'));
    }
    ASSERT_TRUE(footage::cutOffFile(folder + "-back.mp4"));
    rig.session.currentRow = row;
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    ASSERT_TRUE(waitUntil([&] { return rig.views[Camera::front]->player()->currentFrame().isValid(); }));
    EXPECT_TRUE(waitUntil([&] {
        return rig.views[Camera::left]->damagedFileShown() == stamp + "-left_repeater.mp4" &&
               rig.views[Camera::right]->damagedFileShown() == stamp + "-right_repeater.mp4";
    }));
    // A file cut off before its index: what can be read plays, and where nothing can, the card shows.
    CameraView* back = rig.views[Camera::back];
    EXPECT_TRUE(waitUntil([&] {
        return back->damagedFileShown() == stamp + "-back.mp4" ||
               !back->player()->currentFrame().image.isNull();
    }));
    EXPECT_FALSE(rig.views[Camera::front]->damagedFileShown());
    // The card is what the view paints: not black.
    const QImage shown = rig.views[Camera::left]->grab().toImage();
    EXPECT_NE(shown.pixelColor(shown.width() / 2, shown.height() / 10), QColor(Qt::black));
}

// Paused at `seconds`, once every shown camera has its picture (or its empty stretch) of that moment.
bool settleAt(PlayerRig& rig, double seconds) {
    rig.session.setPaused(true);
    rig.session.seekAllPlayers(seconds);
    return waitUntil([&] {
        for (const auto& [camera, view] : rig.views) {
            const media::Player* player = view->player();
            if (view->isHidden() || !player || !player->currentItem())
                continue;
            const media::MediaTime end = player->currentItem()->duration();
            const media::MediaTime at = min(player->currentTime(), end - media::MediaTime(1, 1'000'000));
            if (!player->currentFrame().covers(at))
                return false;
        }
        return true;
    });
}

// The last minute of a drive with an empty back file and no left file at all, and a right file cut off
// in the first minute: each of those tiles shows its card for exactly the stretch its file leaves
// without pictures, up to the end of the video, and its picture everywhere else; never the picture of
// another minute.
TEST(PlayerArea, ACardShowsForExactlyTheStretchAFileLeavesWithoutPictures) {
    testing::MinuteLengths last = allCameras(2);
    last.erase(footage::kLeftCamera);
    const TableRowPtr row = eventRow("damaged-last-minute", {allCameras(2), last});
    const auto path = [&](int minute, const QString& camera) {
        return footage::cameraFilePath(row->url, testing::eventStart().addSecs(60 * minute),
                                       footage::StampStyle::seconds, camera);
    };
    static const bool damagedOnce = QFile::resize(path(1, footage::kBackCamera), 0) &&
                                    footage::cutOffFile(path(0, footage::kRightCamera));
    ASSERT_TRUE(damagedOnce);
    const QString emptyBack = QFileInfo(path(1, footage::kBackCamera)).fileName();
    const QString missingLeft = QFileInfo(path(1, footage::kLeftCamera)).fileName();
    const QString cutRight = QFileInfo(path(0, footage::kRightCamera)).fileName();

    PlayerRig rig;
    rig.session.currentRow = row;
    ASSERT_TRUE(testing::loadVideo(rig.session, true));
    const std::vector<DamagedFile>& right = rig.session.damagedFiles(Camera::right);
    ASSERT_EQ(right.size(), 1u);
    const double cut = right.front().range.start.seconds();
    EXPECT_GT(cut, 0.5);
    EXPECT_LT(cut, 1.9);
    EXPECT_NEAR(right.front().range.end().seconds(), 2.0, 0.03);

    struct Moment {
        double seconds;
        std::optional<QString> back, left, right;
    };
    const std::vector<Moment> moments{
        {0.3, {}, {}, {}},
        {cut - 0.05, {}, {}, {}},
        {cut + 0.01, {}, {}, cutRight},
        {3.0, emptyBack, missingLeft, {}},
        {4.0, emptyBack, missingLeft, {}}, // the end of the video
        {cut / 2, {}, {}, {}},             // back before the cut (the file holds exactly its first second)
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.seconds);
        ASSERT_TRUE(settleAt(rig, moment.seconds));
        EXPECT_EQ(rig.views[Camera::back]->damagedFileShown(), moment.back);
        EXPECT_EQ(rig.views[Camera::left]->damagedFileShown(), moment.left);
        EXPECT_EQ(rig.views[Camera::right]->damagedFileShown(), moment.right);
        EXPECT_FALSE(rig.views[Camera::front]->damagedFileShown());
        // The tiles without a card show the picture of this minute.
        const std::int64_t minute = moment.seconds < 2 ? 0 : 1;
        for (const Camera camera : {Camera::front, Camera::back, Camera::left, Camera::right}) {
            if (rig.views[camera]->damagedFileShown())
                continue;
            const QImage& image = rig.views[camera]->player()->currentFrame().image;
            ASSERT_FALSE(image.isNull()) << rawValue(camera);
            EXPECT_EQ(footage::decodeFrameIndex(image) / 1000, minute) << rawValue(camera);
        }
    }
    // The missing file's card says so.
    EXPECT_TRUE(rig.session.damagedFiles(Camera::left).front().missing);
    EXPECT_FALSE(rig.session.damagedFiles(Camera::back).front().missing);
}

TEST(PlayerArea, ClicksInTheBandsBesideTheTilesReachNoCameraAndClicksWithoutAVideoAreIgnored) {
    PlayerRig rig;
    // Nothing loaded: a double click changes nothing.
    doubleClick(rig.views[Camera::back]);
    EXPECT_EQ(rig.session.currentlyPlayingVideo(), Camera::all);

    rig.session.currentRow = fourCameraRow();
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    EXPECT_FALSE(rig.backing->routeClick(QPoint(50, 450), 1));
    // The backing view counts a tile's edges as inside it.
    EXPECT_TRUE(rig.backing->routeClick(QPoint(900, 0), 1));
    EXPECT_EQ(rig.session.scrubberCamera(), Camera::back);
}

TEST(PlayerArea, ControlsShowOverTheAreaAndHideAfterThePointerLeaves) {
    PlayerRig rig;
    rig.session.currentRow = fourCameraRow();
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    rig.area->showPlayerControls();
    EXPECT_TRUE(rig.controls->isVisible());
    rig.area->scheduleHidePlayerControls();
    EXPECT_TRUE(waitUntil([&] { return !rig.controls->isVisible(); }));

    rig.area->togglePlayerControlsVisibility(); // always visible from now on
    EXPECT_TRUE(rig.alwaysVisible->isChecked());
    EXPECT_TRUE(rig.controls->isVisible());
    rig.area->scheduleHidePlayerControls();
    EXPECT_FALSE(rig.area->hidePending());
    rig.area->togglePlayerControlsVisibility();
    EXPECT_TRUE(rig.area->hidePending());
}

TEST(PlayerArea, LeavingOntoAChildLaidOverTheAreaIsNotLeaving) {
    PlayerRig rig;
    rig.session.currentRow = fourCameraRow();
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    rig.area->showPlayerControls();
    rig.enclosing->pointerExited(QPoint(800, 450));
    EXPECT_FALSE(rig.area->hidePending());
    rig.enclosing->pointerExited(QPoint(800, 950));
    EXPECT_TRUE(rig.area->hidePending());
}

TEST(PlayerArea, WidgetsOutlivingTheAreaAndSessionKeepNoDanglingDelegate) {
    PlayerRig rig;
    rig.area.reset();
    EXPECT_EQ(rig.controls->delegate, nullptr);
    EXPECT_EQ(rig.scrubber->delegate, nullptr);
    rig.enclosing->resize(1000, 700); // no callback left to run
    QTest::mouseMove(rig.scrubber, QPoint(10, 10));
}

TEST(PlayerArea, ControlsNeverShowWithoutAVideo) {
    PlayerRig rig;
    rig.area->showPlayerControls();
    EXPECT_FALSE(rig.controls->isVisible());
}

TEST(CameraView, PicturesOfOtherShapesAreFittedNotStretched) {
    // A newer car's side camera, 1448 x 938, in a 4:3 tile.
    const QRectF fitted = CameraView::fittedRect({1448, 938}, {600, 450});
    EXPECT_DOUBLE_EQ(fitted.width(), 600);
    EXPECT_NEAR(fitted.height(), 600.0 * 938 / 1448, 1e-9);
    EXPECT_NEAR(fitted.y(), (450 - fitted.height()) / 2, 1e-9);

    PlayerRig rig({800, 600});
    rig.session.currentRow = eventRow("wide-sides", {allCameras(1)}, std::nullopt, 290, 188);
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    rig.session.setPaused(true);
    ASSERT_TRUE(waitUntil([&] { return allShowing(rig); }));
    const QImage shown = rig.views[Camera::front]->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(400, 300));
    const double pictureHeight = 400.0 * 188 / 290;
    const int top = int((300 - pictureHeight) / 2);
    // Black bands above and below; the picture between them carries its frame code.
    EXPECT_EQ(QColor(shown.pixel(200, top / 2)), QColor(Qt::black));
    EXPECT_EQ(QColor(shown.pixel(200, 299 - top / 2)), QColor(Qt::black));
    EXPECT_GE(footage::decodeFrameIndex(shown.copy(0, top + 1, 400, int(pictureHeight) - 2)), 0);
}

} // namespace
} // namespace camdeck
