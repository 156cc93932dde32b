// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayerRig.h"
#include "SessionFootage.h"
#include "make-footage/TeslaCamTree.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using testing::allCameras;
using testing::eventRow;
using testing::PlayerRig;
using testing::waitUntil;

// Points in the 600 x 40 controls: the play and pause button's box spans x 12-29 (the pause click area
// to 33) and y 13-30, the jump button x 30-54, y 10-34.
struct LoadedRig : PlayerRig {
    // The row has to be in place before loading, and the load has to finish before the drawing, so
    // that the controls are drawn for this video and mouse positions can be tested against them.
    explicit LoadedRig(TableRowPtr row) {
        session.currentRow = std::move(row);
        EXPECT_TRUE(testing::loadVideo(session, true));
        controls->show();
        controls->grab(); // the slider ends and hit masks come from drawing
    }
};

// A row without event metadata. The tests sharing it also share its files, because the folder is
// written once per name.
TableRowPtr recentLikeRow() {
    return eventRow("controls", {allCameras(3)});
}

// An event 1 s before the folder's stamp in a 3 s video: its moment is 2 s in.
TableRowPtr eventRowWithMetadata() {
    return eventRow("controls-event", {allCameras(3)}, testing::eventStart().addSecs(-1));
}

// Follows one full cycle: the click pauses at once, the bars remain lit for a moment, and only
// after that does the triangle appear and take a click that plays again.
TEST(PlayerControls, PauseBarsPauseAndStayLitBrieflyThenThePlayTriangleShows) {
    LoadedRig rig(recentLikeRow());
    ASSERT_FALSE(rig.session.paused());
    EXPECT_FALSE(rig.controls->playButtonShown());
    QTest::mouseClick(rig.controls, Qt::LeftButton, {}, QPoint(20, 22));
    EXPECT_TRUE(rig.session.paused());
    // Redraws after the click, so the checks below see the state that goes with the new picture.
    rig.controls->grab();
    EXPECT_TRUE(rig.controls->highlighted());
    EXPECT_FALSE(rig.controls->playButtonShown()); // the pressed bars stay for 0.1 s
    // The highlight ends on a timer, which needs the event loop to run; the next drawing can then
    // switch to the triangle.
    ASSERT_TRUE(waitUntil([&] { return !rig.controls->highlighted(); }));
    rig.controls->grab();
    EXPECT_TRUE(rig.controls->playButtonShown());

    QTest::mouseClick(rig.controls, Qt::LeftButton, {}, QPoint(15, 22));
    EXPECT_FALSE(rig.session.paused());
}

TEST(PlayerControls, APressReleasedOutsideTheButtonDoesNothing) {
    LoadedRig rig(recentLikeRow());
    rig.session.setPaused(true);
    // Draws the paused state first, so the press below meets the play button and not the bars
    // drawn while playing.
    rig.controls->grab();
    QTest::mousePress(rig.controls, Qt::LeftButton, {}, QPoint(15, 22));
    EXPECT_TRUE(rig.controls->highlighted());
    // This point is far from the button and also well above the slider line at y 22, so the
    // release cannot count as a click on either.
    QTest::mouseRelease(rig.controls, Qt::LeftButton, {}, QPoint(300, 5));
    EXPECT_TRUE(rig.session.paused());
    EXPECT_FALSE(rig.controls->highlighted());
}

// The pointer moves by 2 and 1 pixels between press and release, which must neither start a slider
// drag nor lose the click.
TEST(PlayerControls, AClickOnPlayThatMovesALittleStillPlays) {
    LoadedRig rig(recentLikeRow());
    rig.session.setPaused(true);
    rig.controls->grab();
    QTest::mousePress(rig.controls, Qt::LeftButton, {}, QPoint(15, 22));
    const QPointF moved = QPointF(17, 21);
    // In a move event no button changes, so the button is NoButton, while the held left button is
    // given in the buttons argument.
    QMouseEvent move(QEvent::MouseMove, moved, rig.controls->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(rig.controls, &move);
    EXPECT_FALSE(rig.controls->dragging());
    QTest::mouseRelease(rig.controls, Qt::LeftButton, {}, moved.toPoint());
    EXPECT_FALSE(rig.session.paused());
}

// The slider lies between the two time labels, so its ends depend on their widths: with labels 40
// wide it would run from 45 + 40 + 10 = 95 to 598 - 40 - 20 = 538.
TEST(PlayerControls, SliderEndsAndLabelsWithoutEvent) {
    LoadedRig rig(recentLikeRow());
    // Measured with the controls' own font, so the expected positions hold whatever font the
    // machine supplies.
    const QFontMetricsF metrics(PlayerControls::labelFont());
    EXPECT_DOUBLE_EQ(*rig.controls->sliderStartX(), 45 + metrics.horizontalAdvance("00:00") + 10);
    EXPECT_DOUBLE_EQ(*rig.controls->sliderEndX(), 598 - metrics.horizontalAdvance("00:03") - 20);
    EXPECT_EQ(rig.controls->endTimeText(), "00:03");
    EXPECT_EQ(*rig.controls->sentryTime(), 0.0); // present, so the jump menu item may act; no marker

    QSignalSpy scrubbed(rig.controls, &PlayerControls::videoScrubbed);
    // The slider line runs 18 above the bottom edge, at y 22 in a view 40 high.
    const double y = rig.controls->height() - 18;
    // The start is rounded up and the end below is cut down, so both whole-pixel clicks land
    // inside the slider.
    QTest::mouseClick(rig.controls, Qt::LeftButton, {},
                      QPoint(int(std::ceil(*rig.controls->sliderStartX())), int(y)));
    QTest::mouseClick(rig.controls, Qt::LeftButton, {}, QPoint(int(*rig.controls->sliderEndX()), int(y)));
    // The signal carries a fraction of the video, not seconds: the far end of this 3 s video
    // reports 1.0. The tolerance allows for the rounding to whole pixels.
    ASSERT_EQ(scrubbed.count(), 2);
    EXPECT_NEAR(scrubbed.at(0).at(0).toDouble(), 0.0, 0.01);
    EXPECT_NEAR(scrubbed.at(1).at(0).toDouble(), 1.0, 0.01);
}

TEST(PlayerControls, JumpButtonSeeksToTheEventsMoment) {
    LoadedRig rig(eventRowWithMetadata());
    // Guards the dereferences below, since the time is optional.
    ASSERT_TRUE(rig.controls->sentryTime());
    // The folder's stamp counts as the end of the video, so an event 1 s before the stamp lies 1 s
    // before the end.
    EXPECT_NEAR(*rig.controls->sentryTime(), rig.session.totalSeconds().value() - 1, 1e-6);
    // Paused, the clock cannot run on between the jump and the check of its time.
    rig.session.setPaused(true);
    QTest::mouseClick(rig.controls, Qt::LeftButton, {}, QPoint(40, 22));
    EXPECT_NEAR(rig.session.clock()->time().seconds(), *rig.controls->sentryTime(), 0.001);
}

// A drag pauses the session while the button is held. Both starting states are tried, because a
// release that simply resumed playback would pass with only the playing one.
TEST(PlayerControls, DraggingRestoresThePauseStateItFound) {
    for (const bool pausedBefore : {true, false}) {
        LoadedRig rig(recentLikeRow());
        rig.session.setPaused(pausedBefore);
        const int y = rig.controls->height() - 18;
        // 50 pixels in from the start, which leaves room for the 40 pixel drag on the slider.
        const int x = int(*rig.controls->sliderStartX()) + 50;
        QSignalSpy scrubbed(rig.controls, &PlayerControls::videoScrubbed);
        QTest::mousePress(rig.controls, Qt::LeftButton, {}, QPoint(x, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(x + 40, y), rig.controls->mapToGlobal(QPointF(x + 40, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rig.controls, &move);
        EXPECT_TRUE(rig.session.paused());
        ASSERT_TRUE(waitUntil([&] { return scrubbed.count() == 2; })); // the click, then the drag's seek
        QTest::mouseRelease(rig.controls, Qt::LeftButton, {}, QPoint(x + 40, y));
        EXPECT_EQ(rig.session.paused(), pausedBefore);
    }
}

TEST(PlayerControls, WithoutAKnownTotalTheEndLabelIsDashes) {
    PlayerRig rig;
    // No minutes means an event folder without camera files; loading it still succeeds but leaves
    // the session without a length.
    rig.session.currentRow = eventRow("controls-empty", {});
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    rig.controls->show();
    rig.controls->grab(); // draws without dividing by zero
    EXPECT_EQ(rig.controls->endTimeText(), "--:--");
}

// A strip of 1000 x 100 holds ten square thumbnails, so 3 s are sampled every 0.3 s from 0.1 s on
// and the last is asked for at 2.8 s.
TEST(ScrubberView, ThumbnailsFillTheStripFromTheirTimes) {
    PlayerRig rig({1600, 900}, 1000);
    rig.session.currentRow = recentLikeRow();
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    // The pictures arrive one after another while the event loop runs, so the test waits for all
    // ten before looking at any.
    ASSERT_TRUE(waitUntil([&] { return rig.scrubber->scrubberImages().size() == 10; }));
    const auto& images = rig.scrubber->scrubberImages();
    EXPECT_EQ(images.front().size, QSizeF(100, 100));
    EXPECT_FALSE(rig.scrubber->blackCanvas());
    // Keyframe-near pictures, in order, never later than asked for (0.1 s, then every 0.3 s).
    for (std::size_t i = 1; i < images.size(); ++i)
        EXPECT_LE(images[i - 1].time, images[i].time);
    // A picture may come from an earlier keyframe but not from after the requested 2.8 s; the
    // small extra absorbs rounding.
    EXPECT_LE(images.back().time.seconds(), 0.1 + 9 * 0.3 + 1e-3);
    EXPECT_LE(images.front().image.width(), 640);

    // Unloading has to clear the old strip, or its pictures would stand for the next video.
    rig.session.unloadVideo();
    EXPECT_TRUE(rig.scrubber->blackCanvas());

    // The next video's strip maps its own length.
    rig.session.currentRow = eventRow("shorter", {allCameras(2)});
    EXPECT_TRUE(testing::loadVideo(rig.session, true));
    // The strip is scaled to the longest camera of the new video; a value left over from the 3 s
    // one would fail here.
    EXPECT_EQ(*rig.scrubber->duration(), rig.session.maxDurationCamera()->second);
    EXPECT_NEAR(rig.scrubber->duration()->seconds(), 2.0, 0.05);
}

// Two plain clicks mark 0.6 to 2.4 s. The Alt click at 1.2 and the Shift click at 1.8 then cut out
// the middle, which leaves 0.6 to 1.2 and 1.8 to 2.4.
TEST(ScrubberView, ClicksMarkRangesAndAltOrShiftClicksCutThem) {
    LoadedRig rig(recentLikeRow());
    const double total = rig.scrubber->duration()->seconds();
    // The strip is 1000 pixels wide, so 2.4 s of 3 s is x 800. Rounding costs at most half a
    // pixel, about 0.0015 s, well inside the 0.01 tolerance.
    const auto xOf = [&](double seconds) { return QPoint(int(std::lround(seconds / total * 1000)), 50); };
    QTest::mouseClick(rig.scrubber, Qt::LeftButton, {}, xOf(2.4));
    QTest::mouseClick(rig.scrubber, Qt::LeftButton, {}, xOf(0.6)); // ends in either order
    ASSERT_EQ(rig.scrubber->selectedRanges().size(), 1u);
    EXPECT_NEAR(rig.scrubber->selectedRanges()[0].lower, 0.6, 0.01);
    EXPECT_NEAR(rig.scrubber->selectedRanges()[0].upper, 2.4, 0.01);

    QTest::mouseClick(rig.scrubber, Qt::LeftButton, Qt::AltModifier, xOf(1.2));
    QTest::mouseClick(rig.scrubber, Qt::LeftButton, Qt::ShiftModifier, xOf(1.8));
    ASSERT_EQ(rig.scrubber->selectedRanges().size(), 2u);
    EXPECT_NEAR(rig.scrubber->selectedRanges()[0].upper, 1.2, 0.01);
    EXPECT_NEAR(rig.scrubber->selectedRanges()[1].lower, 1.8, 0.01);

    rig.scrubber->resetSelection();
    EXPECT_TRUE(rig.scrubber->selectedRanges().empty());
}

// The first item serves both ends of a selection, and its text follows the state of the marks only
// when validateMenuItems() runs, so that is called before each look at the items.
TEST(ScrubberView, MenuItemsMarkAtThePlayhead) {
    LoadedRig rig(recentLikeRow());
    rig.scrubber->validateMenuItems();
    const auto items = rig.scrubber->contextMenu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->data().value<ScrubberMenuItem>(), ScrubberMenuItem::selection);
    EXPECT_EQ(items[0]->text(), "Start Selection");
    EXPECT_TRUE(items[0]->isEnabled());
    // Puts the playhead at x 100, about 0.3 s into the 3 s video; the item marks there and not at
    // the mouse.
    rig.scrubber->setCurrentPosition(100);
    items[0]->trigger();
    rig.scrubber->validateMenuItems();
    EXPECT_EQ(items[0]->text(), "End Selection");
    // While a selection is begun but not ended, the second item is not available.
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_NEAR(rig.scrubber->marks().selectedRange().lower, rig.scrubber->secondsForX(100), 1e-9);
}

// Three moves in quick succession give one immediate seek, and the later places are merged until
// the throttle lets the last one through.
TEST(ScrubberView, HoverPausesSeeksToTheLatestPlaceAndLeavingRestoresPlayback) {
    LoadedRig rig(recentLikeRow());
    ASSERT_FALSE(rig.session.paused());
    QSignalSpy seeks(rig.scrubber, &ScrubberView::videoScrubbed);
    for (const int x : {100, 300, 500})
        QTest::mouseMove(rig.scrubber, QPoint(x, 50));
    EXPECT_GE(seeks.count(), 1); // the first move seeks at once,
    EXPECT_LT(seeks.count(), 3); // the others wait for the throttle
    EXPECT_TRUE(rig.session.paused());
    EXPECT_TRUE(rig.controls->isVisible());
    // The last move is at x 500 of 1000, so the clock has to settle at half the longest camera's
    // length.
    const double total = rig.session.maxDurationCamera()->second.seconds();
    // Moves faster than the 25 ms throttle still end at the last place.
    ASSERT_TRUE(
        waitUntil([&] { return std::abs(rig.session.clock()->time().seconds() - 0.5 * total) < 0.01; }));

    // Sent by hand, because the simulated moves never take a pointer off the widget.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rig.scrubber, &leave);
    EXPECT_FALSE(rig.scrubber->scrubbing());
    EXPECT_FALSE(rig.session.paused());
}

// Paused mid-frame, the pointer sweeps across the strip and leaves without a click (on its way to the
// rate slider): the clock is back at the very time it had and the same frame is up. With a click on the
// way, the playhead stays at the click.
TEST(ScrubberView, LeavingAHoverWithoutAClickPutsThePlayheadBackToTheFrame) {
    LoadedRig rig(recentLikeRow());
    const media::Player* front = rig.session.player(Camera::front);
    rig.session.setPaused(true);
    // A time chosen to fall inside a frame, so that going back to the frame's start instead of the
    // exact time would show.
    rig.session.seekAllPlayers(2.345);
    const media::MediaTime before = rig.session.clock()->time();
    // Decoding lags behind the seek; reading the frame before it covers the new time would record
    // the wrong one.
    ASSERT_TRUE(waitUntil([&] { return front->currentFrame().covers(before); }));
    const media::MediaTime frameBefore = front->currentFrame().time;

    // The first move seeks at once, to about 0.3 s; the last place, x 700, is about 2.1 s.
    for (const int x : {100, 300, 500, 700})
        QTest::mouseMove(rig.scrubber, QPoint(x, 50));
    // Shows that the hover really moved the clock away from 2.345 s. Later moves may still be
    // waiting in the throttle when the leave event comes, and they must not be carried out
    // afterwards.
    ASSERT_TRUE(waitUntil([&] { return rig.session.clock()->time() < media::MediaTime(2, 1); }));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rig.scrubber, &leave);
    // Compared exactly: the stored time is put back, not one worked out again from a pixel
    // position.
    EXPECT_EQ(rig.session.clock()->time(), before);
    EXPECT_TRUE(rig.session.paused());
    // The clock is back at once, but the picture has to be decoded again.
    ASSERT_TRUE(waitUntil([&] { return front->currentFrame().time == frameBefore; }));
    // No exact seek to the hovered place comes after.
    QTest::qWait(300);
    EXPECT_EQ(rig.session.clock()->time(), before);
    EXPECT_EQ(front->currentFrame().time, frameBefore);

    // The second round hovers first, so there is an earlier time to return to, and then clicks at
    // x 250, about 0.75 s, which must replace it.
    QTest::mouseMove(rig.scrubber, QPoint(200, 50));
    QTest::mouseClick(rig.scrubber, Qt::LeftButton, {}, QPoint(250, 50));
    QApplication::sendEvent(rig.scrubber, &leave);
    EXPECT_NEAR(rig.session.clock()->time().seconds(), rig.scrubber->secondsForX(250), 0.01);
}

} // namespace
} // namespace camdeck
