// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFootage.h"
#include "WaitUntil.h"
#include "media/Player.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace camdeck::media {
namespace {

using namespace testing;
using camdeck::testing::waitUntil;

std::shared_ptr<PlayerItem> itemOf(std::initializer_list<std::pair<std::string, double>> files) {
    Composition composition;
    CompositionTrack& track = *composition.addMutableTrack();
    for (const auto& [path, at] : files) {
        EXPECT_TRUE(appendFile(track, path, seconds(at)));
    }
    return std::make_shared<PlayerItem>(composition);
}

// The frame of the clock's current generation is up and covers the clock's time.
bool settled(const Player& player) {
    const ShownFrame& frame = player.currentFrame();
    return frame.isValid() && frame.generation == player.clock()->generation() &&
           frame.covers(player.clock()->time());
}

std::int64_t shownIndex(const Player& player) {
    return codedIndex(player.currentFrame().image);
}

TEST(Player, SeeksShowTheFrameOfTheTimeAskedFor) {
    Player player;
    player.replaceCurrentItem(itemOf({{mainFile().path, 0}}));
    for (double t : {2.5, 0.0, 1.01, 0.7, 2.95}) {
        player.seek(seconds(t));
        ASSERT_TRUE(waitUntil([&] { return settled(player); })) << t;
        EXPECT_EQ(shownIndex(player), expectedIndex(mainFile(), t)) << t;
        EXPECT_EQ(player.currentTime(), seconds(t));
    }
}

TEST(Player, StepsFramesForwardAndBackWhilePaused) {
    Player player;
    player.replaceCurrentItem(itemOf({{mainFile().path, 0}}));
    player.seek(seconds(1.5));
    ASSERT_TRUE(waitUntil([&] { return settled(player); }));
    std::int64_t index = shownIndex(player);
    // -20 reaches back past the keyframe at 1 s and out of the recent frames.
    for (int count : {1, 1, 3, -1, -4, -20, 5}) {
        const std::uint64_t generation = player.clock()->generation();
        player.stepByCount(count);
        ASSERT_TRUE(waitUntil([&] { return player.clock()->generation() != generation && settled(player); }))
            << count;
        index += count;
        EXPECT_EQ(shownIndex(player), index) << "after a step of " << count;
        EXPECT_TRUE(player.clock()->isPaused());
    }
}

// Paused just after the keyframe at 2 s, the player reads the runs before it: steps back across that
// keyframe and the one at 1 s show kept pictures, with nothing decoded for them.
TEST(Player, StepsBackAcrossKeyframesFromFramesReadBehind) {
    Player player;
    player.replaceCurrentItem(itemOf({{mainFile().path, 0}}));
    player.seek(seconds(2.04)); // frame 73; keyframes at frames 0, 36 and 72
    ASSERT_TRUE(waitUntil([&] { return settled(player) && player.isIdle(); }));
    EXPECT_GT(player.decodeStatistics().framesReadBehind, 0);
    std::int64_t index = shownIndex(player);
    ASSERT_EQ(index, expectedIndex(mainFile(), 2.04));
    for (int step = 1; step <= 40; ++step) {
        const std::uint64_t generation = player.clock()->generation();
        player.stepByCount(-1);
        // Each step waits for the reading behind it set off, as a user pausing on a frame would.
        ASSERT_TRUE(waitUntil([&] {
            return player.clock()->generation() != generation && settled(player) && player.isIdle();
        })) << step;
        EXPECT_EQ(shownIndex(player), --index) << step;
    }
    EXPECT_EQ(index, expectedIndex(mainFile(), 2.04) - 40); // past frames 72 and 36
    EXPECT_EQ(player.decodeStatistics().stepsDecoded, 0);
}

// Reading behind is for steps while paused: once playing, no frame is read behind.
TEST(Player, ReadingBehindStopsWhenPlayingStarts) {
    Player player;
    player.replaceCurrentItem(itemOf({{mainFile().path, 0}}));
    player.seek(seconds(1.5));
    ASSERT_TRUE(waitUntil([&] { return settled(player); }));
    player.play();
    const std::int64_t shownAtPlay = player.framesShown();
    ASSERT_TRUE(waitUntil([&] { return player.framesShown() > shownAtPlay + 3; }));
    const std::int64_t readBehind = player.decodeStatistics().framesReadBehind;
    const std::int64_t shownThen = player.framesShown();
    ASSERT_TRUE(waitUntil([&] { return player.framesShown() > shownThen + 12; }));
    EXPECT_EQ(player.decodeStatistics().framesReadBehind, readBehind);
    EXPECT_FALSE(player.isIdle());
}

TEST(Player, PlayersOnOneClockShowTheSameMomentAndStepOnce) {
    auto clock = std::make_shared<PlaybackClock>();
    Player front(clock), side(clock);
    front.replaceCurrentItem(itemOf({{mainFile().path, 0}}));
    side.replaceCurrentItem(itemOf({{mainFile().path, 0}}));
    front.setOutputSize({160, 120});
    side.setOutputSize({80, 60});
    front.play();
    ASSERT_TRUE(waitUntil([&] { return front.currentTime() > seconds(0.5); }));
    front.pause();
    ASSERT_TRUE(waitUntil([&] { return settled(front) && settled(side); }));
    EXPECT_EQ(shownIndex(front), shownIndex(side));
    EXPECT_EQ(side.currentFrame().image.size(), QSize(80, 60));

    const std::int64_t before = shownIndex(front);
    const std::uint64_t generation = clock->generation();
    front.stepByCount(2);
    side.stepByCount(2); // the same step, as the session calls it on every camera
    ASSERT_TRUE(
        waitUntil([&] { return clock->generation() != generation && settled(front) && settled(side); }));
    EXPECT_EQ(shownIndex(front), before + 2);
    EXPECT_EQ(shownIndex(side), before + 2);
}

// Playing, at every tick of their clock the cameras show the same frame: each the one of the moment
// the clock picked for all, never one a camera happens to have decoded first.
TEST(Player, PlayersOnOneClockShowTheSameFrameAtEveryTick) {
    for (const float rate : {2.0f, 10.0f}) {
        auto clock = std::make_shared<PlaybackClock>();
        std::vector<std::unique_ptr<Player>> players;
        for (const QSize size : {QSize(640, 480), QSize(160, 120), QSize(160, 120), QSize(80, 60)}) {
            players.push_back(std::make_unique<Player>(clock));
            players.back()->setOutputSize(size);
            players.back()->replaceCurrentItem(itemOf({{mainFile().path, 0}, {mainFile().path, 3}}));
        }
        int samples = 0;
        std::vector<std::vector<std::int64_t>> apart;
        QObject::connect(clock.get(), &PlaybackClock::tick, [&] {
            std::vector<std::int64_t> shown;
            for (const auto& player : players) {
                if (player->currentFrame().generation == clock->generation()) {
                    shown.push_back(shownIndex(*player));
                }
            }
            if (shown.size() < players.size()) {
                return;
            }
            ++samples;
            if (std::adjacent_find(shown.begin(), shown.end(), std::not_equal_to<>()) != shown.end()) {
                shown.push_back(std::llround(clock->time().seconds() * 1000));
                apart.push_back(shown);
            }
        });
        players.front()->setRate(rate);
        ASSERT_TRUE(waitUntil([&] { return clock->time() > seconds(5.5); })) << rate;
        clock->setRate(0);
        EXPECT_GT(samples, 5) << rate;
        std::string frames;
        for (const std::vector<std::int64_t>& tick : apart) {
            frames += " [";
            for (const std::int64_t index : tick) {
                frames += " " + std::to_string(index);
            }
            frames += " ms]";
        }
        EXPECT_TRUE(apart.empty()) << "rate " << rate << ": " << apart.size() << " of " << samples
                                   << " ticks with cameras apart (the frames, then the clock):" << frames;
    }
}

// Far behind the clock, as when the decoders cannot keep up, the cameras go on from the keyframe
// before the clock's time, skipping the frames in between: pictures come again at once, and the
// picture is not held until the clock reaches a keyframe ahead (here it never does: the clock's wall
// time stands still after its leap).
TEST(Player, CamerasFarBehindTheClockCatchUpToTheKeyframeBeforeIt) {
    std::atomic<std::int64_t> wallMs{0};
    auto clock = std::make_shared<PlaybackClock>(
        nullptr, [&wallMs] { return PlaybackClock::WallTime{} + std::chrono::milliseconds(wallMs.load()); });
    std::vector<std::unique_ptr<Player>> players;
    std::vector<std::int64_t> shown;
    for (const QSize size : {QSize(160, 120), QSize(80, 60)}) {
        players.push_back(std::make_unique<Player>(clock));
        Player* player = players.back().get();
        player->setOutputSize(size);
        player->replaceCurrentItem(itemOf({{mainFile().path, 0}}));
        QObject::connect(player, &Player::frameChanged, [&shown, player] {
            if (player->currentFrame().isValid()) {
                shown.push_back(shownIndex(*player));
            }
        });
    }
    const auto allShow = [&](std::int64_t index) {
        return std::all_of(players.begin(), players.end(),
                           [&](const auto& p) { return shownIndex(*p) == index; });
    };
    ASSERT_TRUE(waitUntil([&] { return allShow(0); }));
    clock->setRate(2);
    ASSERT_TRUE(waitUntil([&] { return clock->state().shown.isValid(); })); // a tick of the run
    // 1.6 s of media at once at rate 2: beyond catching up's bound (0.5 s), within the jump ahead's.
    wallMs = 800;
    const std::int64_t atClock = expectedIndex(mainFile(), 1.6);
    ASSERT_TRUE(waitUntil([&] { return allShow(atClock); }));
    EXPECT_EQ(clock->state().jumpKind, SharedPresentation::Jump::catchUp);
    const std::int64_t keyframe = 36; // a keyframe a second
    EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [&](std::int64_t index) {
        return index >= 18 && index < keyframe;
    })) << "frames between half a second and the keyframe at 1 s were shown, not skipped";
    for (const auto& player : players) {
        EXPECT_GE(player->decodeStatistics().keyframeJumps, 1);
    }
}

// Faster than real time on a small view, pictures are decoded without the deblocking filter; once
// paused, the picture on screen is the exact one, as a seek to that moment shows it.
TEST(Player, PausedAfterPlayingFastThePictureIsDecodedExactly) {
    QTemporaryDir folder;
    footage::CameraFileRecipe recipe;
    recipe.width = 640;
    recipe.height = 480;
    recipe.durationSeconds = 2;
    recipe.busy = true; // detail that the deblocking filter changes
    const QString path = folder.filePath("busy.mp4");
    ASSERT_TRUE(footage::writeCameraFile(path, recipe).ok);
    Player playing, reference;
    for (Player* player : {&playing, &reference}) {
        player->setOutputSize({160, 120});
        player->replaceCurrentItem(itemOf({{path.toStdString(), 0}}));
    }
    playing.setRate(2);
    ASSERT_TRUE(waitUntil([&] { return playing.currentTime() > seconds(1.4); }));
    playing.pause();
    reference.seek(playing.currentTime());
    ASSERT_TRUE(waitUntil([&] { return settled(reference); }));
    const QImage exact = reference.currentFrame().image;
    EXPECT_TRUE(waitUntil([&] { return settled(playing) && playing.currentFrame().image == exact; }))
        << "frame " << shownIndex(playing) << " on screen, " << shownIndex(reference) << " exact";
}

// Played into the end (fast too) with the cameras behind the clock (its wall time leaps, first into the
// last keyframe run, then past the end) and paused there as the window does, every camera stops on its
// own last picture, the exact one: the long cameras on the video's last frame, one whose file ended
// earlier on that file's last frame, one whose track has nothing at the end on no picture.
TEST(Player, PlayedIntoTheEndEveryCameraStopsOnItsLastFrame) {
    QTemporaryDir folder;
    FootageFile busy{folder.filePath("busy.mp4").toStdString(), {}};
    busy.recipe.width = 640;
    busy.recipe.height = 480;
    busy.recipe.durationSeconds = 3;
    busy.recipe.busy = true; // detail that the deblocking filter changes
    ASSERT_TRUE(footage::writeCameraFile(QString::fromStdString(busy.path), busy.recipe).ok);
    const std::shared_ptr<PlayerItem> longest = itemOf({{busy.path, 0}});
    const MediaTime end = longest->duration();
    Composition paddedComposition;
    CompositionTrack& paddedTrack = *paddedComposition.addMutableTrack();
    ASSERT_TRUE(appendFile(paddedTrack, secondFile().path, MediaTime::zero()));
    paddedTrack.padTo(end);
    const auto padded = std::make_shared<PlayerItem>(paddedComposition);
    struct Camera {
        std::shared_ptr<PlayerItem> item;
        QSize size;
        std::int64_t last; // the frame code it stops on; -1: no picture
    };
    const std::vector<Camera> cameras{
        {longest, {160, 120}, expectedIndex(busy, 2.999)},
        {itemOf({{busy.path, 0}}), {80, 60}, expectedIndex(busy, 2.999)},
        {itemOf({{secondFile().path, 0}}), {80, 60}, expectedIndex(secondFile(), 1.999)},
        {padded, {80, 60}, -1},
    };
    // The exact last pictures, as a seek there shows them.
    std::vector<QImage> exact;
    for (const Camera& camera : cameras) {
        Player reference;
        reference.setOutputSize(camera.size);
        reference.replaceCurrentItem(camera.item);
        reference.seek(end);
        EXPECT_TRUE(waitUntil([&] { return reference.isIdle(); }));
        exact.push_back(reference.currentFrame().image);
    }
    for (const double rate : {1.0, 2.0, 4.0}) {
        std::atomic<std::int64_t> wallMs{0};
        auto clock = std::make_shared<PlaybackClock>(nullptr, [&wallMs] {
            return PlaybackClock::WallTime{} + std::chrono::milliseconds(wallMs.load());
        });
        std::vector<std::unique_ptr<Player>> players;
        for (const Camera& camera : cameras) {
            players.push_back(std::make_unique<Player>(clock));
            players.back()->setOutputSize(camera.size);
            players.back()->replaceCurrentItem(camera.item);
        }
        // As the window does when the longest camera ends: pause, and stop the clock at the end.
        QObject::connect(players.front().get(), &Player::itemDidPlayToEnd, [&] {
            clock->setRate(0);
            clock->seek(end);
        });
        const auto shows = [&](std::size_t camera) { return players[camera]->currentFrame().isValid(); };
        clock->seek(seconds(0.5));
        ASSERT_TRUE(waitUntil([&] { return shows(0) && shows(1) && shows(2) && shows(3); })) << rate;
        clock->setRate(rate);
        ASSERT_TRUE(waitUntil([&] { return clock->state().shown.isValid(); })) << rate;
        // Into the last keyframe run (keyframes at 0, 1 and 2 s): the cameras catch up to its keyframe;
        // then past the end. On a loaded machine their decoding may be measured too slow to catch up,
        // and they jump ahead instead: past the last keyframe, to their last frames, which wait for the
        // clock to get there (it stands still here until the wall time moves on).
        wallMs = std::llround((2.1 - 0.5) / rate * 1000);
        ASSERT_TRUE(waitUntil([&] {
            const PlaybackClock::State state = clock->state();
            return shownIndex(*players[0]) >= expectedIndex(busy, 2) ||
                   (state.jump > 0 && state.jumpKind == SharedPresentation::Jump::ahead);
        })) << rate;
        wallMs = std::llround((3.1 - 0.5) / rate * 1000);
        ASSERT_TRUE(waitUntil([&] {
            return clock->isPaused() &&
                   std::all_of(players.begin(), players.end(), [](const auto& p) { return p->isIdle(); });
        })) << rate;
        for (std::size_t i = 0; i < cameras.size(); ++i) {
            const ShownFrame& frame = players[i]->currentFrame();
            EXPECT_EQ(frame.image.isNull() ? -1 : shownIndex(*players[i]), cameras[i].last)
                << "rate " << rate << ", camera " << i;
            EXPECT_TRUE(frame.image == exact[i])
                << "rate " << rate << ", camera " << i << ": not the exact picture";
        }
    }
}

TEST(Player, CamerasStillStepAfterTheFirstOneHasEnded) {
    auto clock = std::make_shared<PlaybackClock>();
    Player shorter(clock), longer(clock); // the ended camera is asked first
    shorter.replaceCurrentItem(itemOf({{secondFile().path, 0}}));
    longer.replaceCurrentItem(itemOf({{mainFile().path, 0}}));
    clock->seek(seconds(2.5));
    ASSERT_TRUE(waitUntil([&] { return settled(longer); }));
    const std::int64_t before = shownIndex(longer);
    const std::uint64_t generation = clock->generation();
    shorter.stepByCount(1);
    longer.stepByCount(1);
    ASSERT_TRUE(waitUntil([&] { return clock->generation() != generation && settled(longer); }));
    EXPECT_EQ(shownIndex(longer), before + 1);
}

// One step, asked of every camera: the camera in an empty stretch (its file ended early) answers at
// once with the far side of the stretch, the other after decoding. The step still moves by one frame of
// the camera that has pictures there.
TEST(Player, AStepThroughAnotherCamerasEmptyStretchMovesOneFrame) {
    auto clock = std::make_shared<PlaybackClock>();
    Player gapped(clock), full(clock); // the camera with the gap is asked first
    gapped.replaceCurrentItem(itemOf({{secondFile().path, 0}, {secondFile().path, 3}}));
    full.replaceCurrentItem(itemOf({{mainFile().path, 0}, {secondFile().path, 3}}));
    const auto step = [&](int count) {
        const std::uint64_t generation = clock->generation();
        gapped.stepByCount(count);
        full.stepByCount(count);
        return waitUntil([&] { return clock->generation() != generation && settled(full); });
    };
    clock->seek(seconds(2.5));
    ASSERT_TRUE(waitUntil([&] { return settled(full); }));
    std::int64_t index = shownIndex(full);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(step(1));
        EXPECT_EQ(shownIndex(full), ++index);
        EXPECT_LT(clock->time(), seconds(2.7));
    }
    // Back from the first frame after the gap: the full camera's last frame before it, not the gap.
    clock->seek(seconds(3.01));
    ASSERT_TRUE(waitUntil([&] { return settled(full); }));
    ASSERT_TRUE(step(-1));
    EXPECT_EQ(shownIndex(full), expectedIndex(mainFile(), 2.99));
    EXPECT_GT(clock->time(), seconds(2.9));
}

TEST(Player, StepsBackFromTheEnd) {
    Player player;
    const std::shared_ptr<PlayerItem> item = itemOf({{mainFile().path, 0}});
    player.replaceCurrentItem(item);
    bool ended = false;
    QObject::connect(&player, &Player::itemDidPlayToEnd, [&] { ended = true; });
    player.seek(item->duration() - seconds(0.3));
    player.setRate(2);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    const std::int64_t last = expectedIndex(mainFile(), 2.999);
    for (int back = 1; back <= 2; ++back) {
        const std::uint64_t generation = player.clock()->generation();
        player.stepByCount(-1);
        ASSERT_TRUE(waitUntil([&] { return player.clock()->generation() != generation && settled(player); }))
            << back;
        EXPECT_EQ(shownIndex(player), last - back);
    }
}

// Giving a player an item opens no file on the calling thread (the interface's): a file that cannot
// be opened yet (here a named pipe nobody writes to, as a stalled drive would) holds up only the
// player's own thread.
TEST(Player, ReplacingTheItemOpensNoFileOnTheCallingThread) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("stalled.mp4").toStdString();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(mainFile().path), QString::fromStdString(path)));
    const std::shared_ptr<PlayerItem> item = itemOf({{path, 0}});
    ASSERT_EQ(std::remove(path.c_str()), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);

    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false, unblocked = false, finished = false;
    // Lets the opening go on (at the end of the test, or when the call did not return by itself). The
    // demuxer may open the file more than once, so every open waiting for a writer is let through, until
    // the player is gone.
    std::thread writer([&] {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return returned; });
        unblocked = !returned;
        while (!finished) {
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK); // only succeeds with a reader waiting
            if (fd >= 0)
                close(fd); // that reader sees an empty file
            changed.wait_for(lock, std::chrono::milliseconds(5), [&] { return finished; });
        }
    });
    {
        Player player;
        player.replaceCurrentItem(item);
        {
            std::lock_guard lock(mutex);
            returned = !unblocked;
        }
        changed.notify_all();
    }
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    changed.notify_all();
    writer.join();
    EXPECT_FALSE(unblocked) << "replaceCurrentItem waited for the file";
}

// Scrubbing: the keyframe before the time at once, then the exact frame (the order is the decode
// worker's test); the exact seek when the pointer rests keeps it on screen.
TEST(Player, AKeyframePreviewShowsTheKeyframeBeforeTheTimeThenTheExactFrame) {
    Player player;
    player.replaceCurrentItem(itemOf({{mainFile().path, 0}}));
    for (const double t : {1.6, 0.4, 2.9}) {
        std::vector<std::int64_t> shown;
        const QMetaObject::Connection recording =
            QObject::connect(&player, &Player::frameChanged, [&] { shown.push_back(shownIndex(player)); });
        player.clock()->seekToKeyframePreview(seconds(t));
        const std::int64_t exact = expectedIndex(mainFile(), t);
        ASSERT_TRUE(waitUntil([&] { return settled(player) && shownIndex(player) == exact; })) << t;
        QObject::disconnect(recording);
        for (const std::int64_t index : shown) {
            EXPECT_TRUE(index == exact || index == 36 * static_cast<int>(t)) << t << ": " << index;
        }
        player.seek(seconds(t));
        ASSERT_TRUE(waitUntil([&] { return settled(player); })) << t;
        EXPECT_EQ(shownIndex(player), exact) << t;
    }
}

TEST(Player, RatesRunTheClockAndZeroPauses) {
    Player player;
    player.replaceCurrentItem(itemOf({{mainFile().path, 0}}));
    player.setRate(2);
    EXPECT_EQ(player.rate(), 2.0f);
    ASSERT_TRUE(waitUntil([&] { return player.currentTime() > seconds(0.3) && player.framesShown() > 1; }));
    player.setRate(0);
    const MediaTime stopped = player.currentTime();
    QThread::msleep(30);
    EXPECT_EQ(player.currentTime(), stopped);
    player.setRate(25);
    EXPECT_EQ(player.rate(), 10.0f);
    player.pause();
}

TEST(Player, SignalsTheEndOfItsItemAndPausesOnItsOwnClock) {
    Player player;
    const std::shared_ptr<PlayerItem> item = itemOf({{mainFile().path, 0}});
    player.replaceCurrentItem(item);
    PlayerItem* ended = nullptr;
    QObject::connect(&player, &Player::itemDidPlayToEnd, [&](PlayerItem* i) { ended = i; });
    player.seek(item->duration() - seconds(0.5));
    player.setRate(5);
    ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }));
    EXPECT_EQ(ended, item.get());
    EXPECT_TRUE(player.clock()->isPaused());
    EXPECT_EQ(player.currentTime(), item->duration());
}

TEST(Player, AShorterCameraEndsWithoutStoppingTheSharedClock) {
    auto clock = std::make_shared<PlaybackClock>();
    Player longer(clock), shorter(clock);
    const auto longItem = itemOf({{mainFile().path, 0}});
    const auto shortItem = itemOf({{secondFile().path, 0}});
    longer.replaceCurrentItem(longItem);
    shorter.replaceCurrentItem(shortItem);
    std::vector<PlayerItem*> ended;
    for (Player* p : {&longer, &shorter}) {
        QObject::connect(p, &Player::itemDidPlayToEnd, [&](PlayerItem* i) { ended.push_back(i); });
    }
    clock->seek(shortItem->duration() - seconds(0.3));
    clock->setRate(3);
    ASSERT_TRUE(waitUntil([&] { return ended.size() == 2; }));
    EXPECT_EQ(ended[0], shortItem.get());
    EXPECT_EQ(ended[1], longItem.get());
    EXPECT_FALSE(clock->isPaused()); // pausing at the longest camera's end is the session's call
    clock->setRate(0);
}

TEST(Player, ReportsTimeOnTheGuiThreadAtItsInterval) {
    Player player;
    player.replaceCurrentItem(itemOf({{mainFile().path, 0}}));
    std::vector<MediaTime> reported;
    bool onGuiThread = true;
    const auto token = player.addPeriodicTimeObserver(seconds(0.25), [&](MediaTime t) {
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        reported.push_back(t);
    });
    player.setRate(2); // a quarter second passes in 125 ms: a loaded machine still ticks in between
    ASSERT_TRUE(waitUntil([&] { return player.currentTime() >= seconds(2); }));
    player.pause();
    player.removeTimeObserver(token);
    const std::size_t count = reported.size();
    player.seek(seconds(1));
    EXPECT_EQ(reported.size(), count);
    EXPECT_TRUE(onGuiThread);
    // Every quarter second passed is reported (more when the time jumps or playback starts or stops).
    EXPECT_GE(count, 8u);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
}

TEST(Player, EmptyStretchesAndDamagedFilesShowNothing) {
    Player player;
    player.replaceCurrentItem(itemOf({{mainFile().path, 0}, {secondFile().path, 4}}));
    player.seek(seconds(3.5));
    ASSERT_TRUE(waitUntil([&] { return settled(player); }));
    EXPECT_TRUE(player.currentFrame().image.isNull());
    player.seek(seconds(4.1));
    ASSERT_TRUE(waitUntil([&] { return settled(player); }));
    EXPECT_EQ(shownIndex(player), expectedIndex(secondFile(), 0.1));

    for (const std::string& path : {cutOffFile(), zeroByteFile(), stubFile()}) {
        Composition composition;
        composition.addMutableTrack();
        EXPECT_FALSE(appendFile(composition.tracks().front(), path, MediaTime::zero()));
        const auto item = std::make_shared<PlayerItem>(composition);
        player.replaceCurrentItem(item);
        EXPECT_EQ(item->duration(), MediaTime::zero());
        player.play();
        player.stepByCount(1);
        QCoreApplication::processEvents();
        EXPECT_FALSE(player.currentFrame().isValid()) << path;
    }
    player.replaceCurrentItem(nullptr);
    EXPECT_EQ(player.currentItem(), nullptr);
}

} // namespace
} // namespace camdeck::media
