// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on generated footage: selecting a video plays its four cameras in the player
// area, and the window's keys, menus and rate slider reach the players.
#include "../SessionFootage.h"
#include "make-footage/FrameCode.h"
#include "make-footage/TeslaCamTree.h"
#include "platform/Settings.h"
#include "playback/CameraView.h"
#include "playback/PlayerBackgroundView.h"
#include "playback/PlayerControls.h"
#include "playback/ScrubberView.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/SegmentedControl.h"
#include "shell/VideoListView.h"
#include "shell/VideoTableModel.h"
#include "shell/WindowPlaybackSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using testing::waitUntil;

const footage::TreeResult& footageFolder() {
    static QTemporaryDir dir;
    static const footage::TreeResult tree = [] {
        footage::TreeRecipe recipe;
        recipe.root = dir.path();
        recipe.width = 160;
        recipe.height = 120;
        footage::EventRecipe event;
        event.recording.start = QDateTime(QDate(2021, 5, 1), QTime(10, 15, 30));
        event.recording.lastMinuteSeconds = 3;
        footage::EventJson json;
        json.timestamp = QStringLiteral("2021-05-01T10:15:29");
        json.city = QStringLiteral("Berlin");
        json.reason = QStringLiteral("user_interaction_dashcam");
        event.json = json;
        recipe.events.push_back(event);
        return footage::buildTeslaCamTree(recipe);
    }();
    return tree;
}

class PlaybackWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(footageFolder().ok) << footageFolder().error.toStdString();
        platform::Settings::setStorePath(settings_.filePath("camdeck.conf"));
        AppServices services;
        services.openUrl = [](const QUrl&) { return true; };
        services.mountInfoPath = settings_.filePath("no-mountinfo");
        services.sysClassBlock = settings_.filePath("no-sys");
        app_ = std::make_unique<Application>(services);
        app_->window()->resize(1280, 820);
        app_->window()->show();
        app_->start();
        app_->loadFolder(footageFolder().teslaCam);
        ASSERT_EQ(app_->tableModel()->rowCount(), 1);
        app_->tableView()->selectRow(0);
        // The camera files are opened off the interface thread.
        ASSERT_TRUE(waitUntil([&] { return !app_->playbackSession().isLoading(); }));
    }
    void TearDown() override {
        app_.reset();
        platform::Settings::setStorePath({});
    }

    MultiCameraSession& session() { return app_->playbackSession().session(); }
    const PlayerAreaViews& views() { return app_->playbackSession().playbackWindow()->views(); }
    QAction* menuItem(const char* name) { return app_->window()->findChild<QAction*>(name); }
    std::int64_t shownIndex(Camera camera) {
        return footage::decodeFrameIndex(views().playerViews.at(camera)->player()->currentFrame().image);
    }

    QTemporaryDir settings_;
    std::unique_ptr<Application> app_;
};

TEST_F(PlaybackWindowTest, SelectingTheVideoPlaysItsFourCamerasInThePlayerArea) {
    ASSERT_TRUE(session().videoLoaded());
    EXPECT_FALSE(session().paused());
    EXPECT_EQ(app_->playerViews().size(), 4u);
    for (const auto& [camera, view] : app_->playerViews())
        EXPECT_NE(qobject_cast<CameraView*>(view), nullptr) << rawValue(camera);
    ASSERT_TRUE(waitUntil([&] {
        for (const Camera camera : classicCameras)
            if (shownIndex(camera) < 0)
                return false;
        return true;
    }));
    // The controls lie over the bottom of the player area.
    const QWidget* area = views().playerEnclosingView;
    EXPECT_EQ(views().playerControls->parentWidget(), area);
    EXPECT_EQ(views().playerControls->geometry().bottom(), area->height() - 12 - 1);
    // The event's moment is known before the controls were ever shown; the menu item jumps to it.
    EXPECT_TRUE(app_->playbackSession().hasSentryEventTime());
    const double sentryTime = *views().playerControls->sentryTime();
    EXPECT_NEAR(sentryTime, session().totalSeconds().value() - 1, 1e-6);
    session().setPaused(true);
    app_->window()->findChild<QAction*>("actionJumpToSentryEvent")->trigger();
    EXPECT_NEAR(session().clock()->time().seconds(), sentryTime, 0.001);
}

TEST_F(PlaybackWindowTest, KeysPauseAndStepTheCamerasTogether) {
    QTest::keyClick(app_->window(), Qt::Key_Space);
    EXPECT_TRUE(session().paused());
    session().seekAllPlayers(1.0);
    ASSERT_TRUE(waitUntil([&] { return shownIndex(Camera::front) == 36 && shownIndex(Camera::back) == 36; }));
    QTest::keyClick(app_->window(), Qt::Key_Period);
    ASSERT_TRUE(waitUntil([&] { return shownIndex(Camera::front) == 37 && shownIndex(Camera::back) == 37; }));
    // Back again, also for the cameras still busy with the forward step: every camera shows frame 36.
    QTest::keyClick(app_->window(), Qt::Key_Comma);
    ASSERT_TRUE(waitUntil([&] {
        for (const Camera camera : classicCameras)
            if (shownIndex(camera) != 36)
                return false;
        return true;
    }));
    EXPECT_TRUE(session().paused());
    QTest::keyClick(app_->window(), Qt::Key_Space);
    EXPECT_FALSE(session().paused());
    EXPECT_FALSE(app_->playbackSession().paused());
}

TEST_F(PlaybackWindowTest, TheRateMenuAndSliderSetTheRateAndItsLabel) {
    auto* slider = app_->window()->findChild<QSlider*>("playbackRate");
    auto* label = app_->window()->findChild<QLabel*>("rateLabel");
    menuItem("actionRate7")->trigger();
    EXPECT_TRUE(menuItem("actionRate7")->isChecked());
    EXPECT_EQ(label->text(), "7.0");
    EXPECT_EQ(slider->value(), 7);
    EXPECT_TRUE(waitUntil([&] { return session().clock()->rate() == 7.0; }));
    slider->setValue(3);
    EXPECT_EQ(label->text(), "3.0");
    EXPECT_TRUE(menuItem("actionRate3")->isChecked()); // the menu marks the rate the slider set
    EXPECT_FALSE(menuItem("actionRate7")->isChecked());
    EXPECT_FLOAT_EQ(platform::Settings().defaultRate(), 3.0f);
    menuItem("actionPlayPause")->trigger();
    EXPECT_TRUE(session().paused());
    EXPECT_TRUE(app_->playbackSession().paused());
}

TEST_F(PlaybackWindowTest, TheEndOfTheVideoPausesAllAndDeselectingEmptiesThePlayer) {
    session().seekAllPlayers(session().totalSeconds().value() - 0.3);
    ASSERT_TRUE(waitUntil([&] { return session().paused(); }));
    EXPECT_TRUE(app_->playbackSession().paused()); // the menus read the same state

    views().scrubberView->markSelectionPoint(false, 0.5);
    views().scrubberView->markSelectionPoint(false, 1.5);
    app_->tableView()->clearSelection();
    EXPECT_FALSE(session().videoLoaded());
    EXPECT_TRUE(views().scrubberView->blackCanvas());
    EXPECT_TRUE(views().scrubberView->selectedRanges().empty());
    EXPECT_EQ(views().playerViews.at(Camera::front)->player()->currentItem(), nullptr);
}

// At the end of the video every camera shows the same, last frame, whatever it showed on the way; the
// list switching between Day and All Videos keeps those pictures; comma and Left step back from there;
// and a seek to the very end (a Sentry event's moment at the end) shows the last frame, not the old one.
TEST_F(PlaybackWindowTest, AtTheEndEveryCameraShowsTheLastFrameAndTheKeysStillStep) {
    const auto allShow = [&](std::int64_t index) {
        return waitUntil([&] {
            for (const Camera camera : classicCameras)
                if (shownIndex(camera) != index)
                    return false;
            return true;
        });
    };
    const double total = session().totalSeconds().value();
    // The files hold frames 0 to n - 1 at 36 per second.
    const std::int64_t last = std::llround(total * 36) - 1;
    session().applyPlaybackRate(2);
    session().seekAllPlayers(total - 0.5);
    ASSERT_TRUE(waitUntil([&] { return session().paused(); }));
    EXPECT_TRUE(allShow(last));

    auto* show = app_->window()->findChild<SegmentedControl*>("showSegmentedControl");
    ASSERT_NE(show, nullptr);
    for (const int segment : {1, 0}) {
        show->clickSegment(segment);
        ASSERT_TRUE(waitUntil([&] { return !session().isLoading(); }));
        EXPECT_TRUE(session().videoLoaded());
        EXPECT_TRUE(allShow(last)) << segment;
    }
    session().setPaused(true);
    session().seekAllPlayers(total);
    ASSERT_TRUE(allShow(last));
    QTest::keyClick(app_->window(), Qt::Key_Comma);
    EXPECT_TRUE(allShow(last - 1));
    QTest::keyClick(app_->window(), Qt::Key_Left);
    EXPECT_TRUE(allShow(last - 2));

    session().seekAllPlayers(0.2);
    ASSERT_TRUE(allShow(7));
    session().seekAllPlayers(total);
    EXPECT_TRUE(allShow(last));
}

} // namespace
} // namespace camdeck
