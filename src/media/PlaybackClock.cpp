#include "media/PlaybackClock.h"

#include <cmath>

namespace camdeck::media {

namespace {

constexpr std::int32_t nanosecondScale = 1'000'000'000;

} // namespace

PlaybackClock::PlaybackClock(QObject* parent, WallClock wallClock)
    : QObject(parent),
      wallClock_(wallClock ? std::move(wallClock) : [] { return std::chrono::steady_clock::now(); }) {
    anchorWall_ = wallClock_();
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(tickInterval);
    connect(&ticker_, &QTimer::timeout, this, &PlaybackClock::tick);
}

MediaTime PlaybackClock::timeAtLocked(WallTime now) const {
    if (rate_ == 0) {
        return anchor_;
    }
    const double elapsed = std::chrono::duration<double>(now - anchorWall_).count() * rate_;
    return anchor_ + MediaTime::fromSeconds(elapsed, nanosecondScale);
}

MediaTime PlaybackClock::time() const {
    std::lock_guard lock(mutex_);
    return timeAtLocked(wallClock_());
}

PlaybackClock::State PlaybackClock::state() const {
    std::lock_guard lock(mutex_);
    return {timeAtLocked(wallClock_()), rate_, generation_};
}

double PlaybackClock::rate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}

std::uint64_t PlaybackClock::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

void PlaybackClock::setRate(double rate) {
    if (!std::isfinite(rate)) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        const WallTime now = wallClock_();
        anchor_ = timeAtLocked(now);
        anchorWall_ = now;
        rate_ = rate;
    }
    updateTicker();
    emit changed();
}

void PlaybackClock::seek(MediaTime time) {
    if (!time.isValid()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        anchor_ = time;
        anchorWall_ = wallClock_();
        ++generation_;
    }
    emit changed();
}

bool PlaybackClock::claimStep(const void* stepper, int count) {
    if (stepBatchOpen_ && count == stepBatchCount_ && !stepBatch_.contains(stepper)) {
        stepBatch_.insert(stepper);
        return false;
    }
    stepBatch_ = {stepper};
    stepBatchCount_ = count;
    if (!stepBatchOpen_) {
        stepBatchOpen_ = true;
        QTimer::singleShot(0, this, [this] { stepBatchOpen_ = false; });
    }
    return true;
}

void PlaybackClock::updateTicker() {
    if (rate() == 0) {
        ticker_.stop();
    } else if (!ticker_.isActive()) {
        ticker_.start();
    }
}

} // namespace camdeck::media
