// SPDX-License-Identifier: GPL-3.0-or-later
// The decode worker on its own, driven by hand: the order in which a step, a seek and the worker's
// own decoding meet is set by holding the worker inside its callback.
#include "PlaybackFootage.h"
#include "WaitUntil.h"
#include "media/DecodeWorker.h"
#include "media/PlayerItem.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace camdeck::media {
namespace {

using namespace testing;
using camdeck::testing::waitUntil;
using namespace std::chrono_literals;

// Keeps the decode thread inside its first frameQueued callback until opened.
class Gate {
public:
    void holdHere() {
        std::unique_lock lock(mutex_);
        if (used_) {
            return;
        }
        used_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    bool waitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [this] { return used_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool used_ = false;
    bool open_ = false;
};

MediaTime middleOfFrame(int index) {
    return seconds((index + 0.5) / 36.0); // mainFile runs at 36 fps
}

struct LateStepCase {
    int from;
    int count;
};

void PrintTo(const LateStepCase& c, std::ostream* out) {
    *out << c.count << " from frame " << c.from;
}

class DecodeWorkerLateStep : public ::testing::TestWithParam<LateStepCase> {};

// Several cameras step on one clock: the first target that comes back seeks the clock, so a busy
// worker may see that seek and its own step request together. It must still show the frame at the
// clock's new time, however its step decoding moved the source.
TEST_P(DecodeWorkerLateStep, ShowsTheClocksFrameWhenTheClockMovedBeforeTheStepWasServed) {
    const LateStepCase c = GetParam();
    Composition composition;
    ASSERT_TRUE(appendFile(*composition.addMutableTrack(), mainFile().path, seconds(0)));
    const PlayerItem item(composition);

    PlaybackClock clock;
    clock.seek(middleOfFrame(c.from));
    const PlaybackClock::State asked = clock.state();
    Gate gate;
    DecodeWorkerCallbacks callbacks;
    callbacks.frameQueued = [&gate] { gate.holdHere(); };
    DecodeWorker worker(*item.videoTrack(), clock, callbacks);
    ASSERT_TRUE(gate.waitUntilHeld()); // the frame at `from` is queued; the worker is busy

    // Another camera's target came back first and moved the clock; this worker's request is pending.
    clock.seek(middleOfFrame(c.from + c.count));
    worker.requestStep(1, c.count, asked);
    gate.open();

    std::optional<ShownFrame> shown;
    const bool arrived = waitUntil([&] {
        const PlaybackClock::State now = clock.state();
        if (std::optional<ShownFrame> frame = worker.takeDueFrame(now)) {
            shown = std::move(frame);
        }
        return shown && shown->generation == now.generation;
    });
    ASSERT_TRUE(arrived) << "no frame of the clock's generation";
    EXPECT_TRUE(shown->covers(clock.time()));
    EXPECT_EQ(codedIndex(shown->image), c.from + c.count);
}

INSTANTIATE_TEST_SUITE_P(Steps, DecodeWorkerLateStep,
                         ::testing::Values(LateStepCase{37, -1}, LateStepCase{36, 1}, LateStepCase{40, -3}));

// A wall clock moved by hand, read by the decode thread through the playback clock.
struct SharedManualWall {
    std::atomic<std::int64_t> nanoseconds{0};
    PlaybackClock::WallClock clock() {
        return [this] { return PlaybackClock::WallTime(std::chrono::nanoseconds(nanoseconds.load())); };
    }
};

// At rate 4 most frames are never converted (no 60 Hz refresh would show them); a pause inside one of
// them must still show the clock's frame, which steps start from.
TEST(DecodeWorker, APauseInsideAFrameLeftOutWhilePlayingShowsThatFrame) {
    Composition composition;
    ASSERT_TRUE(appendFile(*composition.addMutableTrack(), mainFile().path, seconds(0)));
    const PlayerItem item(composition);
    SharedManualWall wall;
    PlaybackClock clock(nullptr, wall.clock());
    clock.seek(seconds(0));
    DecodeWorker worker(*item.videoTrack(), clock, {});
    ASSERT_TRUE(waitUntil([&] { return worker.takeDueFrame(clock.state()).has_value(); }));

    clock.setRate(4);
    worker.wake();
    ASSERT_TRUE(waitUntil([&] { return worker.statistics().framesNotShown >= 3; }));
    // Frame 3 lies between the refreshes at 1/15 s (frame 2) and 2/15 s (frame 4).
    wall.nanoseconds =
        std::chrono::nanoseconds(middleOfFrame(3).convertScale(1'000'000'000).value / 4).count();
    clock.setRate(0);
    worker.wake();
    ASSERT_NEAR(clock.time().seconds(), middleOfFrame(3).seconds(), 1e-6);

    std::optional<ShownFrame> shown;
    const bool arrived = waitUntil([&] {
        if (std::optional<ShownFrame> frame = worker.takeDueFrame(clock.state())) {
            shown = std::move(frame);
        }
        return shown && shown->covers(clock.time());
    });
    ASSERT_TRUE(arrived) << "the picture on screen is not the clock's frame";
    EXPECT_EQ(codedIndex(shown->image), 3);
}

// A hover's seek shows the keyframe before the time, then the exact frame without another seek; the
// exact seek that follows when the pointer rests shows that frame again, and decoding goes on after it.
TEST(DecodeWorker, AKeyframePreviewIsFollowedByTheExactFrame) {
    Composition composition;
    ASSERT_TRUE(appendFile(*composition.addMutableTrack(), mainFile().path, seconds(0)));
    const PlayerItem item(composition);
    PlaybackClock clock;
    std::mutex mutex;
    DecodeWorker* worker = nullptr;
    std::vector<std::int64_t> shown; // the clock's frames, taken on the decode thread as they are queued
    DecodeWorkerCallbacks callbacks;
    callbacks.frameQueued = [&] {
        std::lock_guard lock(mutex);
        const PlaybackClock::State now = clock.state();
        if (worker == nullptr) {
            return;
        }
        if (std::optional<ShownFrame> frame = worker->takeDueFrame(now);
            frame && frame->generation == now.generation) {
            shown.push_back(codedIndex(frame->image));
        }
    };
    DecodeWorker decodeWorker(*item.videoTrack(), clock, callbacks);
    {
        std::lock_guard lock(mutex);
        worker = &decodeWorker;
    }
    const auto shownNow = [&] {
        std::lock_guard lock(mutex);
        return shown;
    };
    const auto seekAndWait = [&](bool preview, double t, std::int64_t last) {
        {
            std::lock_guard lock(mutex);
            shown.clear();
        }
        preview ? clock.seekToKeyframePreview(seconds(t)) : clock.seek(seconds(t));
        decodeWorker.wake();
        return waitUntil([&] { return !shownNow().empty() && shownNow().back() == last; });
    };
    for (const double t : {1.6, 0.4, 2.5, 2.0}) {
        const std::int64_t exact = expectedIndex(mainFile(), t);
        const std::int64_t keyframe = 36 * static_cast<int>(t); // a keyframe a second
        ASSERT_TRUE(seekAndWait(true, t, exact)) << t;
        const std::vector<std::int64_t> expected =
            keyframe == exact ? std::vector{exact} : std::vector{keyframe, exact};
        EXPECT_EQ(shownNow(), expected) << t;

        const std::int64_t queuedBefore = decodeWorker.statistics().framesQueued;
        ASSERT_TRUE(seekAndWait(false, t, exact)) << t;
        EXPECT_EQ(shownNow(), std::vector<std::int64_t>{exact}) << t;
        // The frames after it fill the queue, in order.
        const auto full = static_cast<std::int64_t>(DecodeWorker::queueCapacity);
        ASSERT_TRUE(
            waitUntil([&] { return decodeWorker.statistics().framesQueued >= queuedBefore + 1 + full; }));
        std::lock_guard lock(mutex);
        PlaybackClock::State later = clock.state();
        later.time = seconds(t + full / 36.0);
        const std::optional<ShownFrame> ahead = decodeWorker.takeDueFrame(later);
        ASSERT_TRUE(ahead) << t;
        EXPECT_EQ(codedIndex(ahead->image), exact + full) << t;
    }
}

} // namespace
} // namespace camdeck::media
