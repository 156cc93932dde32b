// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionFootage.h"
#include "make-footage/FrameCode.h"
#include "make-footage/TeslaCamTree.h"
#include "platform/Settings.h"
#include "playback/CameraCompositions.h"
#include "playback/CameraPlayerItem.h"
#include "playback/MultiCameraSession.h"
#include "playback/PauseWhileHeld.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace camdeck {
namespace {

using media::MediaTime;
using testing::allCameras;
using testing::eventRow;
using testing::eventStart;
using testing::waitUntil;

// Minute one: three cameras of 3 s and a back file of 2 s; minute two: 2 s everywhere.
TableRowPtr shortBackRow() {
    testing::MinuteLengths first = allCameras(3);
    // This opens a hole in the back track from 2 s to 3 s while the other three cameras still have
    // pictures. The second minute starts at 3 s for every camera, so the whole video lasts about 5
    // s.
    first[footage::kBackCamera] = 2;
    return eventRow("short-back", {first, allCameras(2)});
}

// All cameras follow the session's one clock, so its time is the video's position whichever camera
// is looked at.
double clockSeconds(const MultiCameraSession& session) {
    return session.clock()->time().seconds();
}

TEST(CameraCompositions, EachMinuteStartsInEveryTrackAfterThePreviousMinutesLongestFile) {
    const auto built = buildCameraCompositions(*shortBackRow());
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->hasBackVideo);
    // At 10000 units a second, MediaTime(25000, 10000) below is 2.5 s.
    EXPECT_EQ(built->defaultTimescale, 10000);
    EXPECT_EQ(built->backCameraVersion, BackCameraVersion::modern);
    for (const Camera camera : classicCameras) {
        const auto& segments = built->compositions.at(camera).tracks().front().segments();
        // Finds the second minute's file: the first segment with pictures that doesn't start at
        // zero. Empty segments must be skipped, because the back track has one that starts at
        // about 2 s, before the second minute.
        const auto second = std::find_if(segments.begin(), segments.end(), [](const auto& s) {
            return !s.isEmpty() && s.targetRange.start > MediaTime::zero();
        });
        ASSERT_NE(second, segments.end());
        // The files hold whole frames, about 0.028 s each at 36 a second, so a start may be off by
        // about one frame and the sum of two minutes by about two.
        EXPECT_NEAR(second->targetRange.start.seconds(), 3.0, 0.03) << rawValue(camera);
        EXPECT_NEAR(built->durations.at(camera).seconds(), 5.0, 0.06) << rawValue(camera);
    }
    // The back track has nothing between the end of its 2 s file and the next minute.
    const auto& back = built->compositions.at(Camera::back).tracks().front();
    // A null segment would mean the track doesn't reach 2.5 s. The hole has to be a real segment
    // marked empty, so that later pictures keep their place.
    ASSERT_NE(back.segmentAt(MediaTime(25000, 10000)), nullptr);
    EXPECT_TRUE(back.segmentAt(MediaTime(25000, 10000))->isEmpty());
}

// Power was lost before the second minute's front index was written: its frames play, read with the
// first minute's parameter sets, and the rest of its minute is a damaged stretch, up to the slot's end.
TEST(CameraCompositions, AFileCutOffBeforeItsIndexHoldsTheFramesWrittenBeforeTheCut) {
    // The false argument leaves out the back files; this test needs just the front one and its
    // neighbours.
    const TableRowPtr row = eventRow("cut-off", {allCameras(2, false), allCameras(2, false)});
    const QString cut = footage::cameraFilePath(row->url, eventStart().addSecs(60),
                                                footage::StampStyle::seconds, footage::kFrontCamera);
    // Static, so that repeating the test in the same process doesn't try to cut the already
    // shortened file again.
    static const bool cutOnce = footage::cutOffFile(cut); // the folder is written once per run
    ASSERT_TRUE(cutOnce);
    const auto built = buildCameraCompositions(*row);
    ASSERT_TRUE(built);
    const auto& front = built->compositions.at(Camera::front).tracks().front();
    // 2.05 s lies just inside the second minute, which starts at about 2 s, clear of any rounding
    // at the boundary.
    const media::CompositionSegment* second = front.segmentAt(MediaTime(20500, 10000));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->sourcePath, cut.toStdString());
    EXPECT_FALSE(second->parameterSetSource.empty());
    EXPECT_GT(second->targetRange.duration.seconds(), 0.5);
    EXPECT_LT(second->targetRange.end().seconds(), 3.9); // the minute's other cameras go on to 4 s
    // From the cut to the end of the minute: damaged, and the track reaches there.
    ASSERT_EQ(built->damagedFiles.at(Camera::front).size(), 1u);
    const DamagedFile& damaged = built->damagedFiles.at(Camera::front).front();
    // Compared exactly, not within a tolerance: the damaged stretch must begin where the pictures
    // end, with neither a gap nor an overlap between them.
    EXPECT_EQ(damaged.range.start, second->targetRange.end());
    EXPECT_NEAR(damaged.range.end().seconds(), 4.0, 0.03);
    EXPECT_FALSE(damaged.missing);
    EXPECT_EQ(front.timeRange().end(), damaged.range.end());
    EXPECT_TRUE(front.segmentAt(damaged.range.start)->isEmpty());
}

// The back camera still gets a composition, a track and a duration of zero, so code that looks up
// every classic camera needs no special case for a car without back files.
TEST(CameraCompositions, WithoutBackFilesTheBackTrackStaysEmpty) {
    const auto built = buildCameraCompositions(*eventRow("no-back", {allCameras(2, false)}));
    ASSERT_TRUE(built);
    EXPECT_FALSE(built->hasBackVideo);
    EXPECT_TRUE(built->compositions.at(Camera::back).tracks().front().isEmpty());
    EXPECT_EQ(built->durations.at(Camera::back), MediaTime::zero());
    // Front, left and right are equally long here, and the tie goes to front.
    EXPECT_EQ(maxDurationCamera(built->durations)->first, Camera::front);
}

TEST(CameraCompositions, EqualLongestDurationsGoToTheFirstCamera) {
    // Left and right are both 6 s, written in different timescales (6/1 and 60000/10000). They
    // must compare as equal times for the tie to go to left.
    std::map<Camera, MediaTime> durations{{Camera::front, MediaTime(5, 1)},
                                          {Camera::left, MediaTime(6, 1)},
                                          {Camera::right, MediaTime(60000, 10000)},
                                          {Camera::back, MediaTime(1, 1)}};
    EXPECT_EQ(maxDurationCamera(durations)->first, Camera::left);
    // With no cameras there is no longest one, so the result is empty and callers must check it
    // before using it.
    EXPECT_FALSE(maxDurationCamera({}).has_value());
}

TEST(MultiCameraSession, LoadingPlaysAllFourCamerasFromTheStart) {
    MultiCameraSession session;
    QSignalSpy built(&session, &MultiCameraSession::videoBuilt);
    // Chosen before the load, to show that a load keeps the rate and applies it once playback is
    // under way.
    session.setPlaybackRateValue(2);
    session.currentRow = shortBackRow();
    EXPECT_TRUE(testing::loadVideo(session, true));

    EXPECT_EQ(built.count(), 1);
    EXPECT_FALSE(session.paused());
    EXPECT_TRUE(session.videoLoaded());
    EXPECT_TRUE(session.hasTimeObserver());
    // Front, left and right all end at about 5 s; the tie goes to front, as in the composition
    // test above.
    EXPECT_EQ(session.maxDurationCamera()->first, Camera::front);
    EXPECT_EQ(session.currentlyPlayingVideo(), Camera::all);
    for (const Camera camera : classicCameras) {
        media::Player* player = session.player(camera);
        ASSERT_NE(player, nullptr);
        // The item carries its camera, which lets the test check that no player was given another
        // camera's composition.
        const auto* item = dynamic_cast<const CameraPlayerItem*>(player->currentItem());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->camera, camera);
    }
    // Starts together at normal speed, then takes the chosen rate.
    EXPECT_EQ(session.clock()->rate(), 1.0);
    // The change from 1.0 to the chosen rate comes later, from the event loop, so it has to be
    // waited for.
    EXPECT_TRUE(waitUntil([&] { return session.clock()->rate() == 2.0; }));
    EXPECT_TRUE(waitUntil([&] {
        for (const Camera camera : classicCameras)
            if (!session.player(camera)->currentFrame().isValid())
                return false;
        return true;
    }));
}

// Holds the building of one folder's compositions until opened (or until the load is cancelled).
struct HeldFolder {
    explicit HeldFolder(QString heldFolder) : folder(std::move(heldFolder)) {}
    QString folder;
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    // Set on the loader thread and read by the test without the mutex, hence atomic.
    std::atomic<bool> returned = false;

    // The returned function keeps a pointer to this object, so a HeldFolder must outlive the
    // session that uses it. The tests declare it first; locals are destroyed in reverse order, so
    // the session goes before it.
    CompositionBuilder builder() {
        return [this](const QString& f, const MinuteList& list, const std::function<bool()>& cancelled) {
            if (f == folder) {
                std::unique_lock lock(mutex);
                // Cancelling a load doesn't signal the condition variable, so the wait wakes every
                // 5 ms to ask again. A plain wait would sleep on until release().
                while (!open && !cancelled())
                    opened.wait_for(lock, std::chrono::milliseconds(5));
            }
            // Runs for held and other folders alike, with the mutex already released. A cancelled
            // load gets here too, and `cancelled` is passed on so the real builder can see it.
            CameraCompositions built = buildCameraCompositions(f, list, cancelled);
            if (f == folder)
                returned = true;
            return built;
        };
    }
    void release() {
        {
            // The flag changes under the same mutex the waiting thread holds while testing it; the
            // notification follows after unlocking, so the woken thread needn't block on the mutex
            // again.
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

// The camera files are opened on the session's loader thread: the call returns while they are being
// opened, and a newer load wins over an older one that finishes after it.
TEST(MultiCameraSession, LoadsOffTheCallingThreadAndANewerLoadWins) {
    // The two videos differ in length, 2 s against 3 s, so totalSeconds() tells which of them is
    // loaded.
    const TableRowPtr older = eventRow("older-load", {allCameras(2)});
    const TableRowPtr newer = eventRow("newer-load", {allCameras(3)});
    HeldFolder held(minuteFolder(*older));
    MultiCameraSession session(nullptr, held.builder());
    QSignalSpy built(&session, &MultiCameraSession::videoBuilt);
    session.currentRow = older;
    // Called directly, not through loadVideo(), so the state can be read while the load is still
    // held. True means the load was started, not that the video is there.
    ASSERT_TRUE(session.changePlayingVideo(true));
    EXPECT_TRUE(session.isLoading());
    EXPECT_FALSE(session.videoLoaded());

    session.currentRow = newer;
    // The builder holds just the older folder, so this load can finish without release().
    ASSERT_TRUE(testing::loadVideo(session, true));
    ASSERT_TRUE(session.totalSeconds());
    EXPECT_NEAR(*session.totalSeconds(), 3.0, 0.06);
    held.release();
    // Waits until the older result has arrived and been thrown away. Without this the checks below
    // could pass merely because it hadn't come yet.
    ASSERT_TRUE(waitUntil([&] { return session.loader().resultsDropped() == 1; }));
    EXPECT_EQ(built.count(), 1);
    EXPECT_NEAR(*session.totalSeconds(), 3.0, 0.06) << "the older video never shows";
}

// A session going away while its files are being opened waits for its loader thread.
TEST(MultiCameraSession, NoLoaderThreadOutlivesTheSession) {
    const TableRowPtr row = eventRow("abandoned-load", {allCameras(2)});
    HeldFolder held(minuteFolder(*row));
    {
        // Nobody calls release() in this block. The session's destructor has to cancel the load
        // and then wait for it; without the cancel, the builder would keep waiting and the
        // destructor would hang.
        MultiCameraSession session(nullptr, held.builder());
        session.currentRow = row;
        ASSERT_TRUE(session.changePlayingVideo(true));
    }
    // Checked at once, without waitUntil(): the builder must already have finished when the
    // destructor returns.
    EXPECT_TRUE(held.returned);
    // An unload drops a load under way, too.
    MultiCameraSession session(nullptr, held.builder());
    session.currentRow = row;
    ASSERT_TRUE(session.changePlayingVideo(true));
    // `held` is still closed here, so the unload is certain to come before the load has finished
    // by itself.
    session.unloadVideo();
    held.release();
    ASSERT_TRUE(waitUntil([&] { return session.loader().resultsDropped() == 1; }));
    EXPECT_FALSE(session.videoLoaded());

    // So does a later request for a video that cannot be read.
    HeldFolder again(minuteFolder(*row));
    MultiCameraSession other(nullptr, again.builder());
    other.currentRow = row;
    ASSERT_TRUE(other.changePlayingVideo(true));
    other.currentRow =
        std::make_shared<TableRow>(false, "/nonexistent/2021-05-01_10-00-00", "x",
                                   QDateTime::currentDateTime(), false, "", "Saved Clips", nullptr);
    // The unreadable video is refused right away with false, and yet the request still cancels the
    // load that was under way before it.
    EXPECT_FALSE(other.changePlayingVideo(true));
    again.release();
    ASSERT_TRUE(waitUntil([&] { return other.loader().resultsDropped() == 1; }));
    EXPECT_FALSE(other.videoLoaded());
}

// Passing false reloads at the present place instead of the start. With all cameras tiled that
// place is cut to whole seconds, 2.7 to 2; zoomed on one camera it is that camera's exact time,
// 1.37.
TEST(MultiCameraSession, ReloadKeepsTheWholeSecondOfTheControlsOrTheZoomedCamerasExactTime) {
    MultiCameraSession session;
    session.currentRow = shortBackRow();
    EXPECT_TRUE(testing::loadVideo(session, true));
    session.setPaused(true);

    session.seekAllPlayers(2.7);
    EXPECT_DOUBLE_EQ(session.currentPosition(), 2.7); // a seek reports the time at once
    EXPECT_TRUE(testing::loadVideo(session, false));
    // The reload starts playing again, so the clock has moved a little before it is read. The 0.2
    // s allowed for that is still far too small to accept 2.7.
    EXPECT_NEAR(clockSeconds(session), 2.0, 0.2); // and playing on from there

    // Paused again because the reload resumed playback, and a running clock would blur the exact
    // time wanted here.
    session.setPaused(true);
    session.seekAllPlayers(1.37);
    session.setCurrentlyPlayingVideo(Camera::left);
    EXPECT_TRUE(testing::loadVideo(session, false));
    EXPECT_NEAR(clockSeconds(session), 1.37, 0.2);
    // A reload also ends the zoom and returns to the tiled view of all cameras.
    EXPECT_EQ(session.currentlyPlayingVideo(), Camera::all);
}

// Zoomed, the place to resume comes from the zoomed camera's player. Before the first load there
// is none to ask, and the video must start at zero.
TEST(MultiCameraSession, ReloadWhileZoomedBeforeAnyPlayerExistsStartsAtZero) {
    MultiCameraSession session;
    session.setCurrentlyPlayingVideo(Camera::back);
    session.currentRow = shortBackRow();
    EXPECT_TRUE(testing::loadVideo(session, false));
    EXPECT_LT(clockSeconds(session), 0.2);
}

TEST(MultiCameraSession, RatesFromTheSliderAndTheMenu) {
    MultiCameraSession session;
    session.currentRow = shortBackRow();
    EXPECT_TRUE(testing::loadVideo(session, true));
    QSignalSpy rates(&session, &MultiCameraSession::playbackRateChanged);

    // A rate of zero is a pause. The signal still goes out, with the rate as text to one decimal
    // in its second argument.
    session.applyPlaybackRate(0);
    EXPECT_TRUE(session.paused());
    EXPECT_EQ(rates.last().at(1).toString(), "0.0");

    session.applyPlaybackRate(2.5f);
    EXPECT_FALSE(session.paused());
    // Read before the event loop runs again, so this sees the normal speed that playback resumes
    // at, ahead of the change to 2.5.
    EXPECT_EQ(session.clock()->rate(), 1.0);
    EXPECT_TRUE(waitUntil([&] { return session.clock()->rate() == 2.5; }));
    EXPECT_EQ(rates.last().at(1).toString(), "2.5");
    // A newly made Settings object reads the rate back, so it was stored beyond the session.
    EXPECT_FLOAT_EQ(platform::Settings().defaultRate(), 2.5f);
}

TEST(MultiCameraSession, APauseRightAfterAResumeStaysPaused) {
    MultiCameraSession session;
    session.currentRow = shortBackRow();
    EXPECT_TRUE(testing::loadVideo(session, true));
    // Resuming leaves a change to rate 3 pending. The pause on the next line must make that change
    // harmless, or the clock would start running again by itself.
    session.applyPlaybackRate(3);
    session.setPaused(true);
    // A fixed wait, since the test is that nothing happens; it keeps the event loop running so
    // that a late rate change would have its chance.
    QTest::qWait(300); // past the resume's rate change
    EXPECT_EQ(session.clock()->rate(), 0.0);
}

TEST(MultiCameraSession, ScrubbingPutsEveryCameraAtTheSameMoment) {
    MultiCameraSession session;
    // The longest camera lasts 3 s and the right one 2 s. Scrubbing to 0.5 must therefore put both
    // at 1.5 s; half of the right camera's own length would be 1.0 s.
    session.currentRow = eventRow("front-longer", {{{footage::kFrontCamera, 3},
                                                    {footage::kLeftCamera, 3},
                                                    {footage::kRightCamera, 2},
                                                    {footage::kBackCamera, 2}}});
    EXPECT_TRUE(testing::loadVideo(session, true));
    session.setPaused(true);
    session.videoScrubbed(0.5);
    const double longest = session.maxDurationCamera()->second.seconds();
    EXPECT_NEAR(clockSeconds(session), 0.5 * longest, 0.001);
    // The shorter right camera follows the same clock, not half of its own length.
    EXPECT_NEAR(session.player(Camera::right)->currentTime().seconds(), 0.5 * longest, 0.001);
}

// While the pointer moves the clock asks for keyframe previews; once it rests, or playback resumes
// (a drag released over a playing video), the seek is exact, at the last place.
TEST(MultiCameraSession, ScrubbingPreviewsKeyframesUntilThePointerRestsOrPlaybackResumes) {
    MultiCameraSession session;
    session.currentRow = shortBackRow();
    EXPECT_TRUE(testing::loadVideo(session, true));
    const double longest = session.maxDurationCamera()->second.seconds();
    // Both ways out of the preview run on the same session: first the pointer rests while paused,
    // then playback resumes.
    for (const bool resume : {false, true}) {
        session.setPaused(true);
        session.videoScrubbed(0.3);
        // Two places in a row with no events handled between them, as from a moving pointer. The
        // final seek must go to 0.6, not 0.3.
        session.videoScrubbed(0.6);
        EXPECT_TRUE(session.clock()->state().keyframePreview) << resume;
        if (resume) {
            // No wait in this branch: resuming must end the preview within the call itself, as the
            // check below runs straight after it.
            session.setPaused(false);
        } else {
            ASSERT_TRUE(waitUntil([&] { return !session.clock()->state().keyframePreview; }));
        }
        EXPECT_FALSE(session.clock()->state().keyframePreview) << resume;
        // Paused, the clock must stand exactly at the place. After resuming it is already running,
        // so it may be up to 0.2 s further on.
        EXPECT_NEAR(clockSeconds(session), 0.6 * longest, resume ? 0.2 : 0.001) << resume;
    }
}

TEST(MultiCameraSession, TheLongestCameraEndingPausesAllAndAShorterOneDoesNot) {
    MultiCameraSession session;
    session.currentRow = eventRow("back-ends-first", {{{footage::kFrontCamera, 2},
                                                       {footage::kLeftCamera, 2},
                                                       {footage::kRightCamera, 2},
                                                       {footage::kBackCamera, 1}}});
    EXPECT_TRUE(testing::loadVideo(session, true));
    session.setPaused(true);
    // Starts 0.4 s before the back camera's end at 1 s, leaving about another second in which the
    // other cameras play on alone.
    session.seekAllPlayers(0.6);
    // Attached before playback resumes, so the end can't be missed.
    QSignalSpy ends(session.player(Camera::back), &media::Player::itemDidPlayToEnd);
    session.setPaused(false);
    ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }));
    EXPECT_FALSE(session.paused());
    ASSERT_TRUE(waitUntil([&] { return session.paused(); }));
    // The clock has to stop at the end itself, not run past it by the time it took to notice.
    EXPECT_NEAR(clockSeconds(session), session.maxDurationCamera()->second.seconds(), 0.001);
}

// At the end, Play starts the video again; a hover that outlasts the end leaves it ended and paused,
// not "playing" over a picture that cannot move.
TEST(MultiCameraSession, PlayAtTheEndStartsAgainAndAHoverOverTheEndLeavesItPaused) {
    MultiCameraSession session;
    session.currentRow = shortBackRow();
    EXPECT_TRUE(testing::loadVideo(session, true));
    const double longest = session.maxDurationCamera()->second.seconds();
    session.setPaused(true);
    session.seekAllPlayers(longest - 0.2);
    session.setPaused(false);
    ASSERT_TRUE(waitUntil([&] { return session.paused(); }));
    EXPECT_TRUE(session.atEnd());

    // Resuming at the end goes back to zero first. Both the position and atEnd() must change
    // within the call, before any events are handled.
    session.setPaused(false);
    EXPECT_FALSE(session.atEnd());
    EXPECT_LT(clockSeconds(session), 0.2);
    // The clock has to move again too, not just report that it isn't paused.
    ASSERT_TRUE(waitUntil([&] { return clockSeconds(session) > 0.1; }));

    PauseWhileHeld hover;
    session.setPaused(true);
    session.seekAllPlayers(longest - 0.2);
    // The hold begins while the session is already paused, so there is no playback for it to
    // restore later. Playing during the hold then runs the last 0.2 s to the end.
    hover.setHeld(&session, true);
    session.setPaused(false); // Space while the pointer rests on the strip
    ASSERT_TRUE(waitUntil([&] { return session.paused(); }));
    // Ending the hold must not resume: at the end that would start the video again from zero,
    // which the clock check below would show.
    hover.setHeld(&session, false);
    EXPECT_TRUE(session.paused());
    EXPECT_NEAR(clockSeconds(session), longest, 0.001);
}

TEST(MultiCameraSession, StepsMoveAllCamerasOneFrame) {
    MultiCameraSession session;
    session.currentRow = shortBackRow();
    EXPECT_TRUE(testing::loadVideo(session, true));
    session.setPaused(true);
    session.seekAllPlayers(1.0);
    const auto shownIndices = [&] {
        std::map<Camera, std::int64_t> indices;
        // Reads the frame number drawn into the picture itself, so the test compares what is shown
        // and not what the clock claims.
        for (const Camera camera : classicCameras)
            indices[camera] = footage::decodeFrameIndex(session.player(camera)->currentFrame().image);
        return indices;
    };
    const auto settled = [&] {
        // Pictures arrive after the clock has moved. A camera has settled once its frame covers
        // the clock's time.
        for (const Camera camera : classicCameras)
            if (!session.player(camera)->currentFrame().covers(session.clock()->time()))
                return false;
        return true;
    };
    ASSERT_TRUE(waitUntil(settled));
    const auto before = shownIndices();
    EXPECT_EQ(before.at(Camera::front), 36); // 1 s at 36 frames a second
    session.stepAllPlayers(1);
    // Settled alone isn't enough, as it can still hold for the old picture just after the step is
    // asked for; the front frame must also have changed from 36.
    ASSERT_TRUE(waitUntil([&] { return settled() && shownIndices().at(Camera::front) != 36; }));
    // One frame, once for the shared clock, not once per camera.
    for (const auto& [camera, index] : shownIndices())
        EXPECT_EQ(index, before.at(camera) + 1) << rawValue(camera);
}

// Key repeat: steps come faster than the cameras work them out. Each goes from where the one before
// it ended, so twelve presses go back twelve frames, across a keyframe, and no step is lost.
TEST(MultiCameraSession, StepsAskedWhileOneIsWorkedOutAddUp) {
    MultiCameraSession session;
    session.currentRow = shortBackRow();
    EXPECT_TRUE(testing::loadVideo(session, true));
    session.setPaused(true);
    // 1.12 s times 36 is 40.3, so frame 40 shows. Twelve steps back lead to 28, past the keyframe
    // at 36, so frames before that keyframe have to be decoded from the one at 0.
    session.seekAllPlayers(1.12); // frame 40; a keyframe every 36 frames
    const auto allShow = [&](std::int64_t index) {
        return waitUntil([&] {
            for (const Camera camera : classicCameras) {
                const media::Player* player = session.player(camera);
                if (!player->currentFrame().covers(session.clock()->time()) ||
                    footage::decodeFrameIndex(player->currentFrame().image) != index)
                    return false;
            }
            return true;
        });
    };
    ASSERT_TRUE(allShow(40));
    for (int i = 0; i < 12; ++i) {
        session.stepAllPlayers(-1);
        // Handles the events already waiting without waiting for new pictures, so most steps are
        // asked for while earlier ones are unfinished.
        QCoreApplication::processEvents(); // the next press comes before the step is decided
    }
    EXPECT_TRUE(allShow(28));
    // Two steps in one go, with no events between them: 28 + 2 + 1 = 31.
    session.stepAllPlayers(2);
    session.stepAllPlayers(1);
    EXPECT_TRUE(allShow(31));
}

TEST(MultiCameraSession, AVideoThatCannotBeReadLeavesThePlayingOneAsItWas) {
    MultiCameraSession session;
    session.currentRow = shortBackRow();
    EXPECT_TRUE(testing::loadVideo(session, true));
    session.setPaused(true);
    // Kept for the pointer comparison at the end: the same item object must still be in the
    // player, not an equal one built anew.
    const media::PlayerItem* item = session.player(Camera::front)->currentItem();
    session.currentRow =
        std::make_shared<TableRow>(false, "/nonexistent/2021-05-01_10-00-00", "x",
                                   QDateTime::currentDateTime(), false, "", "Saved Clips", nullptr);
    EXPECT_FALSE(session.changePlayingVideo(true));
    // The session was paused before the refused request, and the refusal must not start it
    // playing.
    EXPECT_TRUE(session.paused());
    EXPECT_EQ(session.player(Camera::front)->currentItem(), item);
}

TEST(MultiCameraSession, UnloadEmptiesThePlayersAndKeepsTheCompositions) {
    MultiCameraSession session;
    session.currentRow = shortBackRow();
    EXPECT_TRUE(testing::loadVideo(session, true));
    QSignalSpy unloaded(&session, &MultiCameraSession::videoUnloaded);
    session.unloadVideo();
    EXPECT_TRUE(session.paused());
    // The row is cleared as well, so currentRow has to be set again before the next load.
    EXPECT_EQ(session.currentRow, nullptr);
    EXPECT_FALSE(session.videoLoaded());
    EXPECT_EQ(unloaded.count(), 1);
    // The players themselves stay and lose just their items, so a pointer to a player remains
    // usable after an unload.
    for (const Camera camera : classicCameras)
        EXPECT_EQ(session.player(camera)->currentItem(), nullptr);
    // One composition for each real camera, the pillars included, although this video has no
    // pillar files.
    EXPECT_EQ(session.compositions().size(), realCameras.size());
}

// The two cases differ: a folder that can't be read is refused and builds nothing, while a
// readable folder without minutes loads as a video of length zero.
TEST(MultiCameraSession, AVideoWithoutMinutesChangesNothingAndAnEmptyFolderGivesEmptyCameras) {
    MultiCameraSession session;
    session.currentRow =
        std::make_shared<TableRow>(false, "/nonexistent/2021-05-01_10-00-00", "x",
                                   QDateTime::currentDateTime(), false, "", "Saved Clips", nullptr);
    EXPECT_FALSE(session.changePlayingVideo(true));
    EXPECT_FALSE(session.videoLoaded());
    EXPECT_TRUE(session.compositions().empty());

    session.currentRow = eventRow("empty", {});
    EXPECT_TRUE(testing::loadVideo(session, true));
    EXPECT_TRUE(session.videoLoaded());
    EXPECT_EQ(session.maxDurationCamera()->second, MediaTime::zero());
    // The total may be absent or zero; either is accepted, as long as it isn't positive.
    EXPECT_FALSE(session.totalSeconds().has_value() && *session.totalSeconds() > 0);
    session.videoScrubbed(0.5); // nothing to divide
    // Nothing is checked after these two calls; they must simply return when the video has no
    // length.
    session.seekAllPlayers(1);
}
} // namespace
} // namespace camdeck
