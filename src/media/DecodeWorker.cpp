// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DecodeWorker.h"

#include "media/DecodeWorkerPolicy.h"
#include "media/DecoderThreads.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace camdeck::media {

namespace {

using namespace std::chrono_literals;

constexpr auto pollInterval = 20ms;
// Further behind the shown moment than this (media time), a camera left out of it jumps ahead instead
// of decoding its way back.
constexpr double farBehindSeconds = 0.5;
// Catching up skips more than this much wall time of frames, or it costs more than decoding them.
constexpr double shortestCatchUpSeconds = 0.1;
// How far ahead of the clock a camera's own jump aims, in wall time, to make up for the decoding it takes.
constexpr double jumpLeadSeconds = 0.03;
// Paused, the frames after the one on screen are decoded this long after it was queued.
constexpr auto pausedDecodeAheadAfter = 60ms;
// Paused this long after the picture on screen was queued (no step or seek meanwhile), the source goes
// back to where playing goes on.
constexpr auto restoreAfter = 500ms;
// Packets read ahead: this much wall time of playing at the current rate (a minute boundary, a slow
// drive).
constexpr double packetCoverageWallSeconds = 1;
// Towards the exact frame of a preview only once every camera of the clock has its preview up, or
// after this long.
constexpr auto longestRefineWait = 250ms;
constexpr auto refineWaitPoll = 4ms;
// Paused after pictures decoded roughly, a camera whose picture of the clock's time is up already (the
// rough one) decodes it again exactly once no other camera of the clock is seeking, or after this long:
// the cameras that still have to get to their picture of that time (one that lagged when the video
// ended) have the cores first.
constexpr auto longestExactAgainWait = 1000ms;
constexpr auto exactAgainWaitPoll = 4ms;
// Paused, a camera whose source stands up to this far before the frame of the clock's time, with no
// keyframe between, decodes on to it rather than seeking back to the keyframe (after rough pictures,
// roughly: the picture comes sooner; the exact one follows).
const MediaTime decodeOnWithin{1, 1};
// The measured speed goes to the clock every this many pictures.
constexpr int reportEvery = 12;
// Decoded frames a step back within a keyframe run keeps on the way to its target (full-size pictures:
// beyond the car's 36-frame runs, only the last ones).
constexpr std::size_t stepBackDecodedKept = 47;

// Playing: the moment the cameras show together, once there is one; the clock's time before.
MediaTime shownOrClock(const PlaybackClock::State& state) {
    return state.shown.isValid() ? state.shown : state.time;
}

} // namespace

DecodeWorker::DecodeWorker(const CompositionTrack& track, PlaybackClock& clock,
                           DecodeWorkerCallbacks callbacks, QSize outputSize, FrameSourceOptions options)
    : clock_(clock), callbacks_(std::move(callbacks)), track_(track), options_(options),
      trackEnd_(track.timeRange().end()), pictureWidth_(track.naturalSize().width), outputSize_(outputSize),
      readersAtOnce_(std::max(1u, usableCores() / 2)) {
    clock_.addCoverageSource(this, [this] { return coverage(); });
    thread_ = std::thread([this] { run(); });
}

DecodeWorker::~DecodeWorker() {
    clock_.removeCoverageSource(this);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeup_.notify_all();
    thread_.join();
    clock_.stopReadingBehind(this);
    clock_.reportSustainableRate(this, 0);
    clock_.setSeeking(this, false);
}

void DecodeWorker::setOutputSize(QSize size) {
    {
        std::lock_guard lock(mutex_);
        if (size == outputSize_) {
            return;
        }
        outputSize_ = size;
        outputSizeChanged_ = true;
    }
    wakeup_.notify_all();
}

void DecodeWorker::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wakeup_.notify_all();
}

void DecodeWorker::requestStep(std::uint64_t step, int count, const PlaybackClock::State& at) {
    {
        std::lock_guard lock(mutex_);
        stepRequest_ = StepRequest{step, count, at.time, at.generation};
    }
    wakeup_.notify_all();
}

std::optional<ShownFrame> DecodeWorker::takeDueFrame(const PlaybackClock::State& state) {
    std::optional<ShownFrame> due;
    std::optional<ShownFrame> newest;
    bool popped = false;
    {
        std::lock_guard lock(mutex_);
        while (!queue_.empty() &&
               (queue_.front().generation != state.generation || (queue_.front().time <= state.time))) {
            ShownFrame& front = queue_.front();
            if (front.generation == state.generation) {
                // Only the frames a refresh shows at this rate, whether converted here or not (decoded
                // while paused, every frame is): then every camera shows the same one.
                if (refreshShows(front.time, front.end(), state.rate) || front.end() >= trackEnd_) {
                    due = front;
                }
                newest = std::move(front);
            }
            queue_.pop_front();
            popped = true;
        }
        while (!coverage_.empty() && coverage_.front().end() <= state.time) {
            coverage_.pop_front();
        }
        if (!due && newest && takenGeneration_ != state.generation) {
            due = std::move(newest); // the generation's first picture, wherever it falls
        }
        if (due) {
            takenGeneration_ = state.generation;
        }
    }
    if (popped) {
        wakeup_.notify_all(); // room in the queue
    }
    return due;
}

CameraCoverage DecodeWorker::coverage() const {
    std::lock_guard lock(mutex_);
    return {generation_, {coverage_.begin(), coverage_.end()}, coverageEnded_};
}

DecodeStatistics DecodeWorker::statistics() const {
    std::lock_guard lock(mutex_);
    return statistics_;
}

bool DecodeWorker::idle() const {
    const std::uint64_t generation = clock_.state().generation;
    std::lock_guard lock(mutex_);
    return idleGeneration_ == generation && !stepRequest_ && !outputSizeChanged_;
}

void DecodeWorker::run() {
    // Opening the first file reads and probes it: here, so the thread that made the worker (the
    // interface's) never waits for a drive.
    FrameSourceOptions options = options_;
    options.packetQueue = true; // playing: reads never hold up the decoding
    source_ = std::make_unique<FrameSource>(track_, options);
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const PlaybackClock::State state = clock_.state();
        woken_ = false;
        if (!state.isPaused()) {
            stopReadingBehind();
            behind_.reset(); // its decoder's memory back while playing
            readBehind_.reset();
        }
        const bool justPaused = state.isPaused() && !wasPaused_ && state.generation == generation_;
        wasPaused_ = state.isPaused();
        // Paused after pictures decoded roughly, the one on screen is decoded again exactly.
        if (!started_ || state.generation != generation_ || outputSizeChanged_ ||
            (justPaused && (roughPictures_ || !showsClocksFrame(onScreenTime(state.time))))) {
            const bool resized = outputSizeChanged_;
            const bool fresh = state.generation != generation_ || !everStarted_;
            everStarted_ = true;
            started_ = true;
            generation_ = state.generation;
            outputSizeChanged_ = false;
            convertSize_ = outputSize_;
            queue_.clear();
            coverage_.clear();
            coverageEnded_ = false;
            jumpSeen_ = state.jump;
            idleGeneration_.reset();
            lock.unlock();
            startGeneration(state, resized, fresh);
            lock.lock();
            continue;
        }
        if (stepRequest_) {
            const StepRequest request = *stepRequest_;
            stepRequest_.reset();
            idleGeneration_.reset();
            lock.unlock();
            stepDecoded_ = false;
            const ShownFrame target = resolveStep(request);
            std::optional<StepTarget> answer;
            if (target.isValid()) {
                answer = StepTarget{target.time, target.duration, !target.image.isNull()};
            }
            if (callbacks_.stepResolved) {
                callbacks_.stepResolved(request.step, answer);
            }
            // The frames before a step back's target, decoded on the way to it, go among the recent
            // frames once the answer is out: the steps back after it need no decoding.
            for (auto frame = backFill_.rbegin(); frame != backFill_.rend(); ++frame) {
                convert(*frame);
            }
            backFill_.clear();
            lock.lock();
            statistics_.stepsDecoded += stepDecoded_ ? 1 : 0;
            // Working the step out moved the source. The seek that the step ends in (if it moves the
            // clock at all, and if it is still to come) restarts the generation too; restarting now
            // puts the source back where the clock is either way, and costs nothing: the picture of the
            // clock's time is among the recent frames.
            started_ = false;
            continue;
        }
        // A jump of every camera goes ahead even with the queue full: the frames queued are the
        // other cameras' reason to wait.
        const bool jumpDue = !state.isPaused() && queuedThisGeneration_ && state.jump != jumpSeen_;
        const bool pausedHere = state.isPaused() && queuedThisGeneration_ && !refineTo_;
        if (pausedHere && !ended_ && queue_.size() < queueCapacity && !queuedRanges_.empty()) {
            if (std::optional<ShownFrame> held = recent_.stepped(queuedRanges_.back().start, 1)) {
                // Paused among the recent frames (stepping): the frames ahead come from them; decoding
                // ahead would take the cores from the steps back.
                idleGeneration_.reset();
                lock.unlock();
                queueHeld(*std::move(held));
                lock.lock();
                continue;
            }
        }
        if (state.isPaused() && !refineTo_ &&
            (ended_ || (queuedThisGeneration_ && queue_.size() >= queueCapacity))) {
            // Nothing to decode ahead: the frames before the picture on screen, for steps back.
            if (readBehindDue(state)) {
                idleGeneration_.reset();
                if (!clock_.startReadingBehind(this, readersAtOnce_)) {
                    wakeup_.wait_for(lock, pollInterval, [this] {
                        return stopping_ || woken_ || stepRequest_ || outputSizeChanged_;
                    });
                    continue;
                }
                readingBehind_ = true;
                lock.unlock();
                readBehindOne(state);
                lock.lock();
                continue;
            }
            stopReadingBehind();
            idleGeneration_ = generation_;
            if (restoreDue()) {
                lock.unlock();
                restoreOne();
                lock.lock();
                continue;
            }
        }
        const bool full = queue_.size() >= queueCapacity && (state.isPaused() || !catchingUp());
        if ((ended_ || full) && !jumpDue) {
            if (ended_ && !queuedThisGeneration_) {
                clock_.setSeeking(this, false); // nothing to show here
            }
            wakeup_.wait_for(lock, pollInterval,
                             [this] { return stopping_ || woken_ || stepRequest_ || outputSizeChanged_; });
            continue;
        }
        if (refineTo_ && clock_.othersSeeking(this) &&
            std::chrono::steady_clock::now() < firstQueuedWall_ + longestRefineWait) {
            // The exact frame behind this camera's preview can wait for the other cameras' previews.
            wakeup_.wait_for(lock, refineWaitPoll,
                             [this] { return stopping_ || woken_ || stepRequest_ || outputSizeChanged_; });
            continue;
        }
        if (exactAgain_) {
            if (state.isPaused() && clock_.othersSeeking(this) &&
                std::chrono::steady_clock::now() < firstQueuedWall_ + longestExactAgainWait) {
                wakeup_.wait_for(lock, exactAgainWaitPoll, [this] {
                    return stopping_ || woken_ || stepRequest_ || outputSizeChanged_;
                });
                continue;
            }
        } else if (state.isPaused() && queuedThisGeneration_ && !refineTo_) {
            // Paused after a seek: the other cameras of the clock may still be decoding towards their
            // picture of the new time; decoding ahead now would take the cores from them.
            const auto aheadFrom = firstQueuedWall_ + pausedDecodeAheadAfter;
            if (std::chrono::steady_clock::now() < aheadFrom) {
                wakeup_.wait_until(lock, aheadFrom, [this] {
                    return stopping_ || woken_ || stepRequest_ || outputSizeChanged_;
                });
                continue;
            }
        }
        idleGeneration_.reset();
        lock.unlock();
        decodeOne();
        lock.lock();
    }
}

// A seek (or a new output size): show the frame at the clock's time, from the recent frames when held.
void DecodeWorker::startGeneration(const PlaybackClock::State& state, bool resized, bool fresh) {
    // At or after the end the last frame is the one on screen: a seek there shows it, as every
    // camera's, rather than leaving whatever picture came last.
    // Playing, a new generation starts at the time of its seek: every camera from the same frame,
    // whenever its thread gets to it.
    const MediaTime time = onScreenTime(fresh && !state.isPaused() ? state.generationStart : state.time);
    const bool wasKeyframesOnly = std::exchange(keyframesOnly_, false);
    const bool canDecodeOn = state.isPaused() && !wasKeyframesOnly && !pendingSeek_ && !refineTo_;
    std::optional<ShownFrame> rough = std::exchange(exactAgain_, std::nullopt);
    if (!state.isPaused() || resized || (rough && !rough->covers(time))) {
        rough.reset(); // a rough picture put up for a pause, not yet decoded again: still of this time
    }
    ended_ = false;
    catchUpTo_.reset();
    queuedThisGeneration_ = false;
    nextKeyframeFrom_.reset();
    source_->setSkipNonReference(false);
    // Paused after rough pictures, the picture of the clock's time is decoded again exactly. Meanwhile
    // the rough one goes up at once, when held or a short way on (as when the video ends with this
    // camera behind the others).
    if (!rough && state.isPaused() && roughPictures_ && !resized) {
        rough = recent_.covering(time);
        if (!rough && canDecodeOn) {
            // Not kept among the recent frames, which hold exact pictures only from now on.
            if (const std::optional<DecodedFrame> frame = decodeOnTo(time)) {
                rough = picture(*frame);
            }
        }
    }
    if (resized || (state.isPaused() && roughPictures_)) {
        recent_.clear(); // pictures of the old size, or decoded roughly
    }
    if (state.isPaused()) {
        roughPictures_ = false;
    }
    decodeRoughly(state);
    const std::optional<MediaTime> refining = std::exchange(refineTo_, std::nullopt);
    std::optional<ShownFrame> preview = std::exchange(lastPreview_, std::nullopt);
    previewing_ = state.keyframePreview && state.isPaused();
    if (rough) {
        pendingSeek_ = rough->end(); // playing goes on after it; paused, the exact frame comes first
        exactAgain_ = rough;
        queueFrame(*std::move(rough));
        return;
    }
    if (std::optional<ShownFrame> held = recent_.covering(time)) {
        // The source may stand right after that frame already (a preview decoded its way to it).
        const std::optional<DecodedFrame>& last = source_->lastFrame();
        if (last && last->end() == held->end()) {
            pendingSeek_.reset();
        } else {
            pendingSeek_ = held->end();
        }
        queueFrame(*std::move(held));
        return;
    }
    pendingSeek_.reset();
    clock_.setSeeking(this, false);
    if (preview && previewTime_ == time && !resized && state.isPaused()) {
        // The exact seek after a preview of the same place. The preview may have been queued after
        // this seek and dropped with its generation: it goes up again, and decoding on towards the
        // exact frame goes on.
        refineTo_ = refining;
        lastPreview_ = preview;
        queueFrame(*std::move(preview));
        return;
    }
    if (canDecodeOn && !previewing_ && !roughPictures_) {
        if (const std::optional<DecodedFrame> frame = decodeOnTo(time)) {
            if (std::optional<ShownFrame> shown = convert(*frame)) {
                queueFrame(std::move(*shown));
            }
            return;
        }
    }
    clock_.setSeeking(this, true);
    if (previewing_) {
        showKeyframePreview(time);
        return;
    }
    source_->seek(time);
}

// The keyframe before the time first, then on towards the exact frame one frame per turn of the
// loop, converting none of the frames in between: a newer hover or seek interrupts it after the
// frame in hand, and the exact seek that follows when the pointer rests finds its frame decoded.
void DecodeWorker::showKeyframePreview(MediaTime time) {
    const std::optional<DecodedFrame> keyframe = source_->keyframeAt(time);
    if (!keyframe) {
        source_->seek(time);
        ended_ = true;
        clock_.setSeeking(this, false);
        return;
    }
    // Even when the keyframe is the exact frame, the source goes on from it frame by frame: an
    // accurate seek would decode its way there in one piece, which no newer hover could interrupt.
    source_->seekToKeyframe(time);
    refineTo_ = time;
    // Not among the recent frames: decoded on its own, its duration may be a guess.
    ShownFrame shown = picture(*keyframe);
    lastPreview_ = shown;
    previewTime_ = time;
    queueFrame(std::move(shown));
}

// One frame on the way to the exact frame of a preview's time; that frame is shown when reached.
void DecodeWorker::refineOne() {
    const std::optional<DecodedFrame> frame = source_->next();
    if (!frame) {
        refineTo_.reset();
        markEnded();
        return;
    }
    if (frame->end() <= *refineTo_) {
        return;
    }
    refineTo_.reset();
    // A preview decodes nothing past the exact frame; the exact seek that follows goes on from there.
    ended_ = previewing_;
    const bool previewWasExact = lastPreview_ && lastPreview_->time == frame->time;
    std::optional<ShownFrame> shown = convert(*frame);
    if (shown && !previewWasExact) {
        queueFrame(std::move(*shown));
    }
}

void DecodeWorker::decodeOne() {
    if (refineTo_) {
        refineOne();
        return;
    }
    if (const std::optional<ShownFrame> rough = std::exchange(exactAgain_, std::nullopt);
        rough && clock_.state().isPaused()) {
        // The exact picture of the one on screen, decoded roughly (the seek to it is pending).
        source_->seek(rough->time);
        pendingSeek_.reset();
        source_->setSkipLoopFilter(false);
        const std::optional<DecodedFrame> frame = source_->next();
        if (!frame) {
            markEnded();
        } else if (std::optional<ShownFrame> shown = convert(*frame)) {
            queueFrame(std::move(*shown));
        }
        return;
    }
    if (pendingSeek_) {
        source_->seek(*pendingSeek_);
        pendingSeek_.reset();
    }
    const PlaybackClock::State now = clock_.state();
    source_->setPacketCoverage(std::max(1.0, now.rate) * packetCoverageWallSeconds);
    decodeRoughly(now);
    const bool playing = !now.isPaused() && queuedThisGeneration_;
    if (playing && now.jump != jumpSeen_) {
        jumpSeen_ = now.jump;
        if (now.jumpKind == SharedPresentation::Jump::ahead) {
            // Every camera jumps to the keyframe at or after the same time.
            jumpToKeyframe(now.jumpTo, false, now.keyframesOnly);
        } else if (!now.keyframesOnly) {
            catchUp(now.jumpTo, now.rate);
        }
        return;
    }
    if (playing && now.keyframesOnly) {
        // Keyframes in turn, each on screen until the next: the first one ahead of the clock, and
        // again so when this camera was left far behind the shown moment.
        const bool inTurn =
            nextKeyframeFrom_ && (shownOrClock(now) - *nextKeyframeFrom_).seconds() <= farBehindSeconds;
        const MediaTime from = inTurn
                                   ? *nextKeyframeFrom_
                                   : now.time + MediaTime::fromSeconds(jumpLeadSeconds * now.rate, 1'000'000);
        jumpToKeyframe(from, inTurn, true);
        return;
    }
    if (keyframesOnly_) {
        // Every frame again, from where the pictures are (the source stands after a keyframe decoded
        // on its own).
        source_->seek(shownOrClock(now));
        keyframesOnly_ = false;
        nextKeyframeFrom_.reset();
        breakCoverage_ = true;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::optional<DecodedFrame> frame = source_->next();
    if (!frame) {
        markEnded();
        return;
    }
    if (frame->hasPicture() && playing) {
        measure(std::chrono::steady_clock::now() - started, *frame);
    }
    const PlaybackClock::State after = clock_.state();
    if (!after.isPaused() && queuedThisGeneration_) {
        const MediaTime shown = shownOrClock(after);
        // Behind: leave out the pictures nothing refers to until this camera is back in time.
        if (frame->end() <= shown) {
            source_->setSkipNonReference(true);
        } else if (frame->time > shown) {
            source_->setSkipNonReference(false);
        }
        if ((shown - frame->end()).seconds() > farBehindSeconds) {
            // Left out of the shown moment: back to it by the keyframe ahead of the clock.
            jumpToKeyframe(after.time + MediaTime::fromSeconds(jumpLeadSeconds * after.rate, 1'000'000),
                           false, false);
            return;
        }
        if (frame->end() <= shown) {
            std::lock_guard lock(mutex_);
            ++statistics_.framesDroppedLate;
            return;
        }
        // The track's last frame is converted whatever the refresh: every camera stops on its own.
        if (!refreshShows(frame->time, frame->end(), after.rate) && frame->end() < source_->duration()) {
            // Not converted; the frame before stays on screen through it.
            std::lock_guard lock(mutex_);
            ++statistics_.framesNotShown;
            extendCoverage(frame->time, frame->end());
            return;
        }
    }
    if (std::optional<ShownFrame> shown = convert(*frame)) {
        queueFrame(std::move(*shown));
    }
}

void DecodeWorker::measure(std::chrono::steady_clock::duration spent, const DecodedFrame& frame) {
    speed_.add(std::chrono::duration<double>(spent).count(), frame.duration.seconds());
    if (speed_.samples() % reportEvery == 0) {
        clock_.reportSustainableRate(this, speed_.sustainableRate());
    }
}

// Behind the clock: every camera whose pictures do not reach the latest keyframe at or before `to`
// yet goes on to it, by a seek when that skips more than a few frames. The queue's limit does not
// hold it back on the way: the frames queued are the others' reason to wait, and the shown moment
// gets past the hole the slowest camera leaves only once every camera has that keyframe.
void DecodeWorker::catchUp(MediaTime to, double rate) {
    const std::optional<DecodedFrame>& last = source_->lastFrame();
    if (!last) {
        return; // just sought: it starts from a keyframe anyway
    }
    if (to >= trackEnd_) {
        // The clock is past this camera's end: its last frame directly, not the frames it lags.
        catchUpTo_.reset();
        queueLastFrame(last->end(), false);
        return;
    }
    const MediaTime keyframe = source_->keyframeTimeAtOrBefore(to);
    if (!keyframe.isValid() || keyframe < last->end()) {
        return;
    }
    catchUpTo_ = keyframe;
    if ((keyframe - last->end()).seconds() <= shortestCatchUpSeconds * rate) {
        return;
    }
    source_->seekToKeyframe(keyframe);
    nextKeyframeFrom_.reset();
    std::lock_guard lock(mutex_);
    ++statistics_.keyframeJumps;
    breakCoverage_ = true;
}

// Catching up, the frame at the keyframe is not decoded yet.
bool DecodeWorker::catchingUp() {
    const std::optional<DecodedFrame>& last = source_->lastFrame();
    if (catchUpTo_ && last && last->time >= *catchUpTo_) {
        catchUpTo_.reset();
    }
    return catchUpTo_.has_value();
}

// Queues the first keyframe at or after `from`, decoded on its own; it is shown when the shown moment
// gets there. Decoding goes on from the frame after it, unless keyframes only: then the next keyframe
// follows, and `inTurn` (it is the keyframe right after the one queued last) keeps that one on screen
// up to it.
void DecodeWorker::jumpToKeyframe(MediaTime from, bool inTurn, bool keyframesOnly) {
    catchUpTo_.reset();
    const std::optional<DecodedFrame> frame = source_->keyframeAtOrAfter(from);
    if (!frame) {
        // No keyframe ahead: the track's last frame is the next picture, as every camera stops on it.
        queueLastFrame(from, inTurn);
        return;
    }
    // Past the frame (or the empty stretch) whole: a time just after a keyframe's start may round back
    // to it in the file's time base.
    nextKeyframeFrom_ = frame->end();
    keyframesOnly_ = keyframesOnly;
    if (!keyframesOnly) {
        pendingSeek_ = frame->end();
    }
    {
        std::lock_guard lock(mutex_);
        ++statistics_.keyframeJumps;
        if (inTurn) {
            bridgeCoverage(frame->time);
        } else {
            breakCoverage_ = true;
        }
    }
    if (std::optional<ShownFrame> shown = convert(*frame)) {
        queueFrame(std::move(*shown));
    }
}

// The track's last frame, decoded directly (on from where the source stands when that is near, else
// from the last keyframe) when it starts at or after `from`; nothing follows it.
void DecodeWorker::queueLastFrame(MediaTime from, bool inTurn) {
    if (const std::optional<DecodedFrame> last = source_->frameAt(onScreenTime(source_->duration()));
        last && last->time >= from) {
        if (std::optional<ShownFrame> shown = convert(*last)) {
            {
                std::lock_guard lock(mutex_);
                if (inTurn) {
                    bridgeCoverage(last->time);
                } else {
                    breakCoverage_ = true;
                }
            }
            queueFrame(std::move(*shown));
        }
    }
    markEnded();
}

// With mutex_ held: a frame [start, end) left out on purpose right after the last range: the
// picture before it stays up through it.
void DecodeWorker::extendCoverage(MediaTime start, MediaTime end) {
    if (!coverage_.empty() && !breakCoverage_ && coverage_.back().end() >= start &&
        coverage_.back().end() < end) {
        coverage_.back() = MediaTimeRange::fromStartEnd(coverage_.back().start, end);
    }
}

// With mutex_ held: keyframes only, the keyframe queued last stays up until the next one, at `next`.
void DecodeWorker::bridgeCoverage(MediaTime next) {
    if (!coverage_.empty()) {
        extendCoverage(coverage_.back().end(), next);
    }
}

void DecodeWorker::decodeRoughly(const PlaybackClock::State& state) {
    const bool rough = decodesRoughly(state.rate, convertSize_.width(), pictureWidth_);
    source_->setSkipLoopFilter(rough);
    roughPictures_ = roughPictures_ || rough;
}

void DecodeWorker::markEnded() {
    ended_ = true;
    std::lock_guard lock(mutex_);
    coverageEnded_ = true;
}

// Paused with nothing else to do, and fewer frames held before the picture on screen than a step back
// through a keyframe run needs.
bool DecodeWorker::readBehindDue(const PlaybackClock::State& state) const {
    if (!state.isPaused() || state.keyframePreview || previewing_ || !queuedThisGeneration_ ||
        clock_.othersSeeking(this)) {
        return false; // the cores go to the cameras still decoding their picture first
    }
    const MediaTime focus = onScreenTime(state.time);
    const std::optional<HeldStretch> held = recent_.stretchAround(focus);
    if (!held || held->start <= MediaTime::zero() || held->before >= readBehindFrames) {
        return false;
    }
    return readBehindFull_ != std::pair{focus, held->start};
}

void DecodeWorker::stopReadingBehind() {
    if (readingBehind_) {
        clock_.stopReadingBehind(this);
        readingBehind_ = false;
    }
}

// One frame of the keyframe run before the earliest frame held up to the picture on screen, from a
// source of its own: the one that plays stays where playing goes on. Playing drops that source.
void DecodeWorker::readBehindOne(const PlaybackClock::State& state) {
    const MediaTime focus = onScreenTime(state.time);
    const std::optional<HeldStretch> held = recent_.stretchAround(focus);
    if (!held) {
        return;
    }
    if (!behind_) {
        FrameSourceOptions options = options_;
        options.packetQueue = false; // reads only what the run needs
        behind_ = std::make_unique<FrameSource>(track_, options);
        readBehind_.reset();
    }
    if (!readBehind_ || readBehind_->until != held->start) {
        // Half a frame back: a microsecond before a keyframe may round to it in the file's time base.
        const MediaTime half =
            MediaTime::fromSeconds(recent_.covering(held->start)->duration.seconds() / 2, 1'000'000);
        behind_->seekToKeyframe(held->start - half);
        readBehind_ = ReadBehind{held->start, std::nullopt};
    }
    const MediaTime until = readBehind_->until;
    const std::optional<DecodedFrame> frame = behind_->next();
    const bool first = !readBehind_->last;
    if (!frame || frame->time >= until) {
        readBehindFull_ = std::pair{focus, until}; // nothing to read before it
        readBehind_.reset();
        return;
    }
    readBehind_->last = frame->time;
    const std::optional<ShownFrame> onScreen = recent_.covering(focus);
    if (first && onScreen) {
        // The whole run must fit beside the frames near the picture on screen, or none of it is read:
        // a run held in part leaves its keyframe to decode again.
        const auto runFrames = static_cast<std::size_t>(
            std::ceil((until - frame->time).seconds() / std::max(frame->duration.seconds(), 1e-3)));
        const std::size_t near = held->before + 1 + std::min(held->after, queueCapacity);
        if (near + runFrames > recent_.fitting(static_cast<std::size_t>(onScreen->image.sizeInBytes()))) {
            readBehindFull_ = std::pair{focus, until};
            readBehind_.reset();
            return;
        }
    }
    const std::optional<ShownFrame> kept = recent_.covering(frame->time);
    if (!kept || kept->time != frame->time) {
        convert(*frame, RecentFocus{focus, queueCapacity});
        std::lock_guard lock(mutex_);
        ++statistics_.framesReadBehind;
    }
    if (!recent_.covering(frame->time)) {
        readBehindFull_ = std::pair{focus, until}; // dropped at once: no room after all
        readBehind_.reset();
        return;
    }
    if (frame->end() >= until) {
        readBehind_.reset();
        const std::optional<HeldStretch> now = recent_.stretchAround(focus);
        if (!now || now->start >= until) {
            readBehindFull_ = std::pair{focus, until}; // the run does not join the frames held
        }
    }
}

// A frame ahead of the last one queued, out of the recent frames: decoding forward goes on after it.
void DecodeWorker::queueHeld(ShownFrame frame) {
    const std::optional<DecodedFrame>& last = source_->lastFrame();
    if (last && last->end() == frame.end() && !restoring_) {
        pendingSeek_.reset();
    } else {
        pendingSeek_ = frame.end();
    }
    queueFrame(std::move(frame));
}

// Paused and left alone a while, with the source away from where decoding forward goes on (after a
// step or reading behind): it goes back there, so that playing starts without a seek.
bool DecodeWorker::restoreDue() const {
    return pendingSeek_ && !ended_ && *pendingSeek_ < source_->duration() &&
           std::chrono::steady_clock::now() >= firstQueuedWall_ + restoreAfter &&
           restoreGaveUp_ != pendingSeek_ && !clock_.othersSeeking(this);
}

// A frame per turn, so that a step or a seek meanwhile waits for one frame at most.
void DecodeWorker::restoreOne() {
    const MediaTime to = *pendingSeek_;
    const std::optional<DecodedFrame>& at = source_->lastFrame();
    if (!restoring_ || !at || at->time != *restoring_ || restoringTo_ != to) {
        source_->setSkipNonReference(false);
        source_->seekToKeyframe(to - MediaTime(1, 100)); // not a tick that may round to `to` itself
        restoringTo_ = to;
    }
    const std::optional<DecodedFrame> frame = source_->next();
    restoring_.reset();
    if (!frame || frame->end() > to) {
        restoreGaveUp_ = to; // the frames do not end there: the seek stays for playing to make
        return;
    }
    if (frame->end() == to) {
        pendingSeek_.reset();
        return;
    }
    restoring_ = frame->time;
}

ShownFrame DecodeWorker::picture(const DecodedFrame& frame) {
    ShownFrame shown;
    shown.time = frame.time;
    shown.duration = frame.duration;
    if (frame.hasPicture()) {
        const QSize size = fittedSize(displaySize(*frame.picture), convertSize_);
        shown.image = converter_.convert(*frame.picture, size);
    }
    return shown;
}

std::optional<ShownFrame> DecodeWorker::convert(const DecodedFrame& frame,
                                                const std::optional<RecentFocus>& focus) {
    ShownFrame shown = picture(frame);
    recent_.insert(shown, focus);
    return shown;
}

// Paused: the frame at `time`, decoded on from where the source stands when that is a short way with no
// keyframe between (else none: a seek costs no more), as when the video ends with this camera a few
// frames behind the others.
std::optional<DecodedFrame> DecodeWorker::decodeOnTo(MediaTime time) {
    const std::optional<DecodedFrame>& last = source_->lastFrame();
    if (!last || time < last->end() || time - last->end() > decodeOnWithin) {
        return std::nullopt;
    }
    const MediaTime keyframe = source_->keyframeTimeAtOrBefore(time);
    if (!keyframe.isValid() || keyframe > last->time) {
        return std::nullopt;
    }
    clock_.setSeeking(this, true);
    std::optional<DecodedFrame> frame = source_->frameAt(time);
    if (!frame) {
        clock_.setSeeking(this, false);
    }
    return frame;
}

// Whether the picture on screen at `time` (the newest queued one due by then) is the frame of `time`:
// not when the frame of `time` was dropped or left out, as it may be while playing.
bool DecodeWorker::showsClocksFrame(MediaTime time) const {
    for (auto queued = queuedRanges_.rbegin(); queued != queuedRanges_.rend(); ++queued) {
        if (queued->start <= time) {
            return time < queued->end();
        }
    }
    return !queuedThisGeneration_; // nothing queued yet: the generation's first picture is the clock's
}

void DecodeWorker::queueFrame(ShownFrame frame) {
    if (!queuedThisGeneration_) {
        queuedRanges_.clear();
    }
    queuedRanges_.push_back({frame.time, frame.duration});
    if (queuedRanges_.size() > queueCapacity + recentCapacity) {
        queuedRanges_.pop_front();
    }
    {
        std::lock_guard lock(mutex_);
        frame.generation = generation_;
        const MediaTimeRange range{frame.time, frame.duration};
        if (!coverage_.empty() && !breakCoverage_ && coverage_.back().end() >= frame.time &&
            coverage_.back().start <= frame.time) {
            coverage_.back() = MediaTimeRange::fromStartEnd(coverage_.back().start,
                                                            max(range.end(), coverage_.back().end()));
        } else {
            coverage_.push_back(range);
        }
        breakCoverage_ = false;
        queue_.push_back(std::move(frame));
        ++statistics_.framesQueued;
    }
    lastQueuedWall_ = std::chrono::steady_clock::now();
    if (!queuedThisGeneration_) {
        firstQueuedWall_ = lastQueuedWall_;
        clock_.setSeeking(this, false);
    }
    queuedThisGeneration_ = true;
    if (callbacks_.frameQueued) {
        callbacks_.frameQueued();
    }
}

std::optional<ShownFrame> DecodeWorker::frameAtForStep(MediaTime time) {
    if (std::optional<ShownFrame> held = recent_.covering(time)) {
        return held;
    }
    stepDecoded_ = true;
    const std::optional<DecodedFrame> frame = source_->frameAt(time);
    return frame ? convert(*frame) : std::nullopt;
}

// A step back of `count` frames that stays after the keyframe before the frame on screen (or the one
// before that, when the picture on screen is a keyframe): one pass from that keyframe to `current`,
// keeping the last frames, so the target and the frames before it come from the same decoding. None
// when the target lies further back.
std::optional<ShownFrame> DecodeWorker::stepBackWithinKeyframeRun(const ShownFrame& current, int count) {
    if (current.time <= MediaTime::zero()) {
        return std::nullopt;
    }
    const std::size_t kept = std::max<std::size_t>(static_cast<std::size_t>(count), stepBackDecodedKept);
    stepDecoded_ = true;
    // Half a frame back: a microsecond before a keyframe may round to it in the file's time base.
    source_->seekToKeyframe(current.time - MediaTime::fromSeconds(current.duration.seconds() / 2, 1'000'000));
    std::deque<DecodedFrame> before;
    while (std::optional<DecodedFrame> frame = source_->next()) {
        if (frame->time >= current.time) {
            break;
        }
        before.push_back(*std::move(frame));
        if (before.size() > kept) {
            before.pop_front();
        }
    }
    if (before.size() < static_cast<std::size_t>(count)) {
        return std::nullopt;
    }
    const std::size_t targetIndex = before.size() - static_cast<std::size_t>(count);
    backFill_.assign(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(targetIndex));
    return convert(before[targetIndex]);
}

MediaTime DecodeWorker::onScreenTime(MediaTime time) const {
    const MediaTime end = source_->duration();
    if (time >= end && end > MediaTime::zero()) {
        return end - MediaTime(1, std::max(end.timeScale, 1'000'000));
    }
    return time;
}

// At or after the end the last frame stays on screen, so steps back from there start from it.
std::optional<ShownFrame> DecodeWorker::frameOnScreenAt(MediaTime time) {
    return frameAtForStep(onScreenTime(time));
}

// Forward steps decode on from the frame on screen; backward steps look for the earlier frames' times
// (from the keyframe before) and decode the target. Either way the target ends up among the recent
// frames, so the seek that follows shows it at once.
ShownFrame DecodeWorker::resolveStep(const StepRequest& request) {
    exactAgain_.reset(); // the step decodes exactly whatever it shows
    pendingSeek_.reset();
    refineTo_.reset();
    lastPreview_.reset();
    source_->setSkipNonReference(false); // a step shows every frame, exactly
    source_->setSkipLoopFilter(false);
    const std::optional<ShownFrame> current = frameOnScreenAt(request.base);
    if (!current || request.count == 0) {
        return current.value_or(ShownFrame{});
    }
    if (std::optional<ShownFrame> held = recent_.stepped(request.base, request.count)) {
        return *held;
    }
    if (request.count > 0) {
        stepDecoded_ = true;
        ShownFrame target = *current;
        source_->frameAt(current->time);
        for (int i = 0; i < request.count; ++i) {
            const std::optional<DecodedFrame> next = source_->next();
            if (!next) {
                break; // the last frame is as far as a step goes
            }
            target = convert(*next).value_or(target);
        }
        return target;
    }
    if (std::optional<ShownFrame> target = stepBackWithinKeyframeRun(*current, -request.count)) {
        return *target;
    }
    const std::vector<MediaTime> earlier = source_->frameTimesBefore(current->time, -request.count);
    if (earlier.empty()) {
        return *current; // already at the first frame
    }
    return frameAtForStep(earlier.front()).value_or(*current);
}

} // namespace camdeck::media
