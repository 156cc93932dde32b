// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PlaybackClock.h"

#include "media/MediaLog.h"

#include <algorithm>
#include <cmath>

namespace camdeck::media {

namespace {

// Keeps a playback time that runs from an anchor at a given rate, and settles what several
// decoders show together. While the rate is not 0 a timer calls present(), which collects the
// decoders' coverage, lets presentation_ choose and stores the choice for state() to hand out.
// Seeks raise the generation, which marks older choices as stale. mutex_ guards the time, rate,
// choice and decoder reports; the coverage sources and the step bookkeeping are used without it,
// so their methods belong on the thread that runs the timer.
constexpr std::int32_t nanosecondScale = 1'000'000'000;

} // namespace

PlaybackClock::PlaybackClock(QObject* parent, WallClock wallClock)
    : QObject(parent),
      wallClock_(wallClock ? std::move(wallClock) : [] { return std::chrono::steady_clock::now(); }) {
    // The anchor pairs a media time with a wall time, and both must come from the same clock
    // function, which a caller can replace.
    anchorWall_ = wallClock_();
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(tickInterval);
    connect(&ticker_, &QTimer::timeout, this, [this] {
        present();
        emit tick();
    });
}

// The caller holds mutex_. With the anchor at 10 s and rate 2, 3 s of wall time give 16 s; a
// negative rate runs backwards.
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
    State state;
    state.time = timeAtLocked(wallClock_());
    state.generationStart = generationStart_;
    state.rate = rate_;
    state.generation = generation_;
    state.keyframePreview = keyframePreview_;
    // At rate 0 no shared choice applies, so shown keeps its default value. The jump fields are
    // passed on even then.
    if (rate_ != 0) {
        state.shown = shown_.shown;
        state.keyframesOnly = shown_.keyframesOnly;
    }
    state.jump = shown_.jump;
    state.jumpTo = shown_.jumpTo;
    return state;
}

void PlaybackClock::addCoverageSource(const void* decoder, CoverageSource source) {
    coverageSources_[decoder] = std::move(source);
}

void PlaybackClock::removeCoverageSource(const void* decoder) {
    coverageSources_.erase(decoder);
}

// Asks the decoders without holding the clock's lock: they read the clock while holding theirs.
void PlaybackClock::present() {
    std::vector<CameraCoverage> coverages;
    coverages.reserve(coverageSources_.size());
    for (const auto& [decoder, source] : coverageSources_) {
        coverages.push_back(source());
    }
    // This copy is what the choice is based on, and it is compared with the clock again before the
    // choice is stored.
    const State now = state();
    const SharedPresentation::Choice choice =
        presentation_.update(now.time, now.rate, now.generation, coverages, skippingRate(), wallClock_());
    if (lcMedia().isDebugEnabled()) {
        QString held;
        for (const CameraCoverage& coverage : coverages) {
            held += QStringLiteral(" [");
            for (const MediaTimeRange& range : coverage.ranges) {
                held += QStringLiteral(" %1-%2")
                            .arg(range.start.seconds(), 0, 'f', 3)
                            .arg(range.end().seconds(), 0, 'f', 3);
            }
            held += coverage.ended ? QStringLiteral(" end]") : QStringLiteral("]");
        }
        qCDebug(lcMedia).nospace() << "clock " << now.time.seconds() << " shown "
                                   << (choice.shown.isValid() ? choice.shown.seconds() : -1) << " jump "
                                   << choice.jump << (choice.keyframesOnly ? " keyframes only" : "") << held;
    }
    std::lock_guard lock(mutex_);
    // A seek or a change of rate may have come in while the choice was made. Storing it then would
    // bring back a shown time that the change had just cleared.
    if (generation_ == now.generation && rate_ == now.rate) {
        shown_ = choice;
    }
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
        // The time reached at the old rate becomes the new anchor, before rate_ changes, so the
        // time does not jump. From 10 s, 3 s at rate 2 anchor 16 s; 4 s more at 0.5 give 18 s.
        anchor_ = timeAtLocked(now);
        anchorWall_ = now;
        rate_ = rate;
        if (rate == 0) {
            shown_.shown = MediaTime::invalid();
        }
    }
    updateTicker();
    // Emitted after the lock is released, so a slot can read the clock.
    emit changed();
}

void PlaybackClock::seek(MediaTime time) {
    moveTo(time, false);
}

void PlaybackClock::seekToKeyframePreview(MediaTime time) {
    moveTo(time, true);
}

void PlaybackClock::moveTo(MediaTime time, bool keyframePreview) {
    if (!time.isValid()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        anchor_ = time;
        generationStart_ = time;
        anchorWall_ = wallClock_();
        // The number rises even for a seek to the same time, so each seek can be told from the one
        // before.
        ++generation_;
        keyframePreview_ = keyframePreview;
        shown_.shown = MediaTime::invalid();
    }
    emit changed();
}

// Groups the steppers that ask for the same count within one pass of the event loop. A different
// count, a second call from the same stepper or a step already decided starts a new step, and
// answers to the old number are then refused. The base comes from the call that opened the step;
// later joiners' bases are not used.
std::uint64_t PlaybackClock::joinStep(const void* stepper, int count, MediaTime base) {
    if (stepOpen_ && !stepCompleted_ && count == stepCount_ && !stepJoiners_.contains(stepper)) {
        stepJoiners_.insert(stepper);
        return step_;
    }
    ++step_;
    stepJoiners_ = {stepper};
    stepAnswers_.clear();
    stepCount_ = count;
    stepBase_ = base;
    stepCompleted_ = false;
    if (!stepOpen_) {
        stepOpen_ = true;
        // A zero timeout fires once control is back in the event loop, which closes the step to
        // newcomers. A step that replaces another before then shares this timer.
        QTimer::singleShot(0, this, [this] { stepOpen_ = false; });
    }
    return step_;
}

bool PlaybackClock::answerStep(std::uint64_t step, const void* stepper, std::optional<StepTarget> target) {
    if (step != step_ || stepCompleted_ || !stepJoiners_.contains(stepper)) {
        return false;
    }
    stepAnswers_[stepper] = target;
    const std::uint64_t generationBefore = generation();
    decideStepIfAnswered();
    // True only for the answer that completed the step and moved the clock. An earlier answer, or
    // a decision without a target, gives false.
    return stepCompleted_ && generation() != generationBefore;
}

void PlaybackClock::leaveStep(const void* stepper) {
    if (stepCompleted_ || !stepJoiners_.erase(stepper)) {
        return;
    }
    stepAnswers_.erase(stepper);
    // The one that left may have been the last one awaited, so the others' answers can now decide
    // the step.
    decideStepIfAnswered();
}

void PlaybackClock::decideStepIfAnswered() {
    // Answers come only from joiners, so equal counts mean that everyone has answered. A step that
    // all have left stays undecided.
    if (stepCompleted_ || stepJoiners_.empty() || stepAnswers_.size() < stepJoiners_.size()) {
        return;
    }
    // Set before seek() emits changed(), so a slot that answers or leaves in response cannot
    // decide the step twice.
    stepCompleted_ = true;
    std::vector<std::optional<StepTarget>> answers;
    for (const auto& [stepper, answer] : stepAnswers_) {
        answers.push_back(answer);
    }
    if (const std::optional<MediaTime> target = decideStep(stepCount_, stepBase_, answers)) {
        seek(*target);
    }
    emit stepDecided();
}

void PlaybackClock::reportSustainableRate(const void* decoder, double rate) {
    std::lock_guard lock(mutex_);
    if (rate > 0) {
        // The time of the report lets skippingRate() ignore it once it is too old.
        sustainableRates_[decoder] = {rate, wallClock_()};
    } else {
        sustainableRates_.erase(decoder);
    }
}

double PlaybackClock::skippingRate() const {
    std::lock_guard lock(mutex_);
    const WallTime now = wallClock_();
    double slowest = 0;
    for (const auto& [decoder, report] : sustainableRates_) {
        if (now - report.reported <= rateReportLifetime) {
            // Stored rates are above 0, so 0 can stand for none found yet. Fresh reports of 4 and
            // 2.5 give 2.5; without a fresh one the result is 0.
            slowest = slowest > 0 ? std::min(slowest, report.rate) : report.rate;
        }
    }
    return slowest;
}

void PlaybackClock::setSeeking(const void* decoder, bool seeking) {
    std::lock_guard lock(mutex_);
    if (seeking) {
        seeking_.insert(decoder);
    } else {
        seeking_.erase(decoder);
    }
}

bool PlaybackClock::othersSeeking(const void* decoder) const {
    std::lock_guard lock(mutex_);
    // The decoder's own entry is discounted: if it is seeking, a second entry is needed, otherwise
    // one is enough.
    return seeking_.size() > (seeking_.contains(decoder) ? 1u : 0u);
}

bool PlaybackClock::startReadingBehind(const void* decoder, std::size_t limit) {
    std::lock_guard lock(mutex_);
    // A decoder that already has a place keeps it even when the limit is reached, so asking again
    // does no harm. Places are given back through stopReadingBehind().
    if (!readingBehind_.contains(decoder) && readingBehind_.size() >= limit) {
        return false;
    }
    readingBehind_.insert(decoder);
    return true;
}

void PlaybackClock::stopReadingBehind(const void* decoder) {
    std::lock_guard lock(mutex_);
    readingBehind_.erase(decoder);
}

void PlaybackClock::updateTicker() {
    // rate() takes the lock itself, so callers must have released it.
    if (rate() == 0) {
        // Starting a running QTimer again would restart its interval, and frequent rate changes
        // could then hold back the ticks.
        ticker_.stop();
    } else if (!ticker_.isActive()) {
        ticker_.start();
    }
}

} // namespace camdeck::media
