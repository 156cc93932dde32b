// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Player.h"

#include "media/DecoderThreads.h"
#include "media/QueuedCall.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <thread>

namespace camdeck::media {

namespace {

// Connects a shared clock to a decode worker. Rate and seek calls go to the clock, whose changed
// signal comes back to wake the worker, pick a frame and report the time; its ticks pick, report
// and check for the end. The worker's callbacks are queued to the GUI thread, where a new frame
// leads to the same picking and a step answer goes to the clock. Replacing the item drops the old
// worker before building one for the new track.
constexpr float maxRate = 10;

// Counts the whole intervals before a time: with an interval of 0.5 s, 1.2 s gives 2 and 1.5 s
// gives 3. The interval must not be zero, which addPeriodicTimeObserver ensures.
std::int64_t periodOf(MediaTime time, MediaTime interval) {
    return static_cast<std::int64_t>(std::floor(time.seconds() / interval.seconds()));
}

} // namespace

// The initialisers run in the order the members are declared: ownsClock_ looks at clock_ before
// the body fills in a missing one, and the end action depends on ownsClock_. The thread share is a
// quarter of the total, at least 1, so a total of 12 gives 3.
Player::Player(std::shared_ptr<PlaybackClock> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), ownsClock_(!clock_),
      actionAtItemEnd_(ownsClock_ ? ActionAtItemEnd::pause : ActionAtItemEnd::none),
      decoderThreads_(std::max(1, decoderThreadTotal(usableCores()) / 4)) {
    if (!clock_) {
        clock_ = std::make_shared<PlaybackClock>();
    }
    connect(clock_.get(), &PlaybackClock::changed, this, &Player::onClockChanged);
    connect(clock_.get(), &PlaybackClock::tick, this, &Player::onTick);
}

Player::~Player() {
    worker_.reset();
    clock_->leaveStep(this);
}

void Player::replaceCurrentItem(std::shared_ptr<PlayerItem> item) {
    // The worker was built on the old item's track, so it goes before that item is released.
    worker_.reset();
    clock_->leaveStep(this); // its answer to a pending step will never come
    item_ = std::move(item);
    current_ = {};
    endReported_ = false;
    if (!item_ || item_->videoTrack() == nullptr) {
        emit frameChanged();
        return;
    }
    // Callbacks come from the decode thread; a QPointer guards against the player being gone when the
    // queued call runs.
    QPointer<Player> self(this);
    DecodeWorkerCallbacks callbacks;
    callbacks.frameQueued = [self] {
        postQueued(self, [self] {
            if (self)
                self->pickFrame();
        });
    };
    callbacks.stepResolved = [self](std::uint64_t step, std::optional<StepTarget> target) {
        postQueued(self, [self, step, target] {
            if (self)
                self->clock_->answerStep(step, self.data(), target);
        });
    };
    FrameSourceOptions options;
    options.decoderThreads = decoderThreads_;
    worker_ = std::make_unique<DecodeWorker>(*item_->videoTrack(), *clock_, std::move(callbacks), outputSize_,
                                             options);
    emit frameChanged();
}

void Player::setRate(float rate) {
    // NaN would pass through the clamp unchanged, so it is refused here together with the
    // infinities.
    if (!std::isfinite(rate)) {
        return;
    }
    clock_->setRate(std::clamp(rate, 0.0f, maxRate));
}

float Player::rate() const {
    return static_cast<float>(clock_->rate());
}

void Player::seek(MediaTime time) {
    if (!time.isValid()) {
        return;
    }
    clock_->seek(max(time, MediaTime::zero()));
}

void Player::stepByCount(int count) {
    if (!worker_ || count == 0) {
        return;
    }
    if (!clock_->isPaused()) {
        clock_->setRate(0);
    }
    // Read after pausing, so the time stands still; the same snapshot is the base of the joined
    // step and of the worker's request. The clock moves only later, when the answer arrives
    // through stepResolved.
    const PlaybackClock::State at = clock_->state();
    worker_->requestStep(clock_->joinStep(this, count, at.time), count, at);
}

MediaTime Player::currentTime() const {
    const MediaTime time = max(clock_->time(), MediaTime::zero());
    return item_ ? min(time, item_->duration()) : time;
}

Player::TimeObserverToken Player::addPeriodicTimeObserver(MediaTime interval,
                                                          std::function<void(MediaTime)> callback) {
    if (!interval.isValid() || interval <= MediaTime::zero() || !callback) {
        // Real tokens start at 1, so 0 means that nothing was registered.
        return 0;
    }
    const TimeObserverToken token = nextToken_++;
    // Storing the present period delays the first tick callback to the next boundary: added at 1.2
    // s with an interval of 0.5 s, it comes at 1.5 s.
    observers_.push_back({token, interval, std::move(callback), periodOf(currentTime(), interval)});
    return token;
}

void Player::removeTimeObserver(TimeObserverToken token) {
    std::erase_if(observers_, [&](const TimeObserver& o) { return o.token == token; });
}

void Player::setOutputSize(QSize size) {
    // Kept even without a worker, so that the next item's worker starts with this size.
    outputSize_ = size;
    if (worker_) {
        worker_->setOutputSize(size);
    }
}

DecodeStatistics Player::decodeStatistics() const {
    return worker_ ? worker_->statistics() : DecodeStatistics{};
}

bool Player::isIdle() const {
    return worker_ && worker_->idle();
}

void Player::onClockChanged() {
    if (worker_) {
        worker_->wake();
    }
    // Back before the end, the item can report its end again; a seek to exactly the duration
    // leaves the report standing.
    if (item_ && clock_->time() < item_->duration()) {
        endReported_ = false;
    }
    pickFrame();
    reportTime(true);
}

void Player::onTick() {
    pickFrame();
    reportTime(false);
    checkEnd();
}

void Player::pickFrame() {
    if (!worker_) {
        return;
    }
    PlaybackClock::State state = clock_->state();
    if (!state.isPaused()) {
        // Running, every camera shows the moment the clock picked for all at its last tick.
        if (state.jump != jumpWoken_) {
            jumpWoken_ = state.jump;
            worker_->wake();
        }
        if (!state.shown.isValid()) {
            return;
        }
        // Changes only this local copy of the state; the clock itself is untouched.
        state.time = state.shown;
    }
    if (std::optional<ShownFrame> frame = worker_->takeDueFrame(state)) {
        current_ = std::move(*frame);
        ++framesShown_;
        emit frameChanged();
    }
}

void Player::checkEnd() {
    if (!item_ || endReported_ || clock_->isPaused() || clock_->time() < item_->duration()) {
        return;
    }
    // With no action at the end the clock runs on past it, and without this flag every later tick
    // would emit the signal again.
    endReported_ = true;
    if (actionAtItemEnd_ == ActionAtItemEnd::pause) {
        clock_->setRate(0);
        // A tick usually lands a little late: for an item of 10 s, a clock at 10.005 s is brought
        // back to 10 s. As it is already paused, it stays there.
        clock_->seek(item_->duration());
    }
    emit itemDidPlayToEnd(item_.get());
}

void Player::reportTime(bool always) {
    if (observers_.empty()) {
        return;
    }
    const MediaTime time = currentTime();
    // Callbacks are copied out first, since one that changes observers_ would invalidate the loop
    // over it.
    std::vector<std::function<void(MediaTime)>> due;
    for (TimeObserver& observer : observers_) {
        const std::int64_t period = periodOf(time, observer.interval);
        // Any difference counts, so going backwards reports too, and crossing several boundaries
        // in one tick gives a single callback.
        if (always || period != observer.lastPeriod) {
            observer.lastPeriod = period;
            due.push_back(observer.callback);
        }
    }
    for (const auto& callback : due) {
        callback(time); // a callback may add or remove observers
    }
}

} // namespace camdeck::media
