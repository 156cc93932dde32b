// The decode worker on its own, driven by hand: the order in which a step, a seek and the worker's
// own decoding meet is set by holding the worker inside its callback.
#include "PlaybackFootage.h"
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

namespace camdeck::media {
namespace {

using namespace testing;
using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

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
    const bool arrived = waitFor([&] {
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
    ASSERT_TRUE(waitFor([&] { return worker.takeDueFrame(clock.state()).has_value(); }));

    clock.setRate(4);
    worker.wake();
    ASSERT_TRUE(waitFor([&] { return worker.statistics().framesNotShown >= 3; }));
    // Frame 3 lies between the refreshes at 1/15 s (frame 2) and 2/15 s (frame 4).
    wall.nanoseconds = std::chrono::nanoseconds(middleOfFrame(3).convertScale(1'000'000'000).value / 4).count();
    clock.setRate(0);
    worker.wake();
    ASSERT_NEAR(clock.time().seconds(), middleOfFrame(3).seconds(), 1e-6);

    std::optional<ShownFrame> shown;
    const bool arrived = waitFor([&] {
        if (std::optional<ShownFrame> frame = worker.takeDueFrame(clock.state())) {
            shown = std::move(frame);
        }
        return shown && shown->covers(clock.time());
    });
    ASSERT_TRUE(arrived) << "the picture on screen is not the clock's frame";
    EXPECT_EQ(codedIndex(shown->image), 3);
}

} // namespace
} // namespace camdeck::media
