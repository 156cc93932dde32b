// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The media time that the players of one video follow. Reading it while running gives the anchor plus
// the wall time since the anchor times the speed; while paused, the anchor. A speed change re-anchors
// first, so the time never jumps; a seek moves the anchor and raises the generation, which tells every
// player that the frames it holds are stale. Reads are thread-safe; change it on the GUI thread.

#include "media/FrameStep.h"
#include "media/MediaTime.h"
#include "media/SharedPresentation.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace camdeck::media {

class PlaybackClock : public QObject {
    Q_OBJECT
public:
    using WallTime = std::chrono::steady_clock::time_point;
    using WallClock = std::function<WallTime()>;

    struct State {
        MediaTime time;
        MediaTime generationStart; // the time this generation's seek went to
        double rate = 0;           // 0 while paused
        std::uint64_t generation = 0;
        // The seek of this generation asked for a quick picture near the time (scrubbing): the keyframe
        // before it will do until an exact seek follows.
        bool keyframePreview = false;
        // Running: the moment every camera shows (SharedPresentation), picked at the last tick;
        // invalid while paused or before the cameras have a moment in common.
        MediaTime shown;
        // Jumps of all cameras to the keyframe at or after jumpTo, counted; keyframes only, in turn.
        std::uint64_t jump = 0;
        MediaTime jumpTo;
        bool keyframesOnly = false;
        bool isPaused() const { return rate == 0; }
    };
    using CoverageSource = std::function<CameraCoverage()>;

    // `wallClock` lets tests drive time by hand; the steady clock by default.
    explicit PlaybackClock(QObject* parent = nullptr, WallClock wallClock = {});

    MediaTime time() const;
    State state() const;
    double rate() const;
    bool isPaused() const { return rate() == 0; }
    std::uint64_t generation() const;

    // 0 pauses; any other rate runs the clock at that speed from the current time.
    void setRate(double rate);
    void seek(MediaTime time);
    // A seek that needs only the keyframe at or before `time` on screen, at once (while the pointer
    // moves over the strip); an exact seek follows when it rests.
    void seekToKeyframePreview(MediaTime time);

    // Several players stepping together (one call each for the same step, as for the cameras of a
    // video) move the shared clock once. Each joins the step and works out its own target; the step is
    // decided when every player that joined has answered (decideStep), so no camera's answer wins by
    // coming first. A step is open for joining until control returns to the event loop, or until a
    // player joins it a second time or with another count.
    std::uint64_t joinStep(const void* stepper, int count, MediaTime base);
    // `stepper`'s answer to `step` (none when it cannot step). True when this answer completed the step
    // and moved the clock.
    bool answerStep(std::uint64_t step, const void* stepper, std::optional<StepTarget> target);
    // A player gone or given a new item answers nothing any more: the step is decided without it.
    void leaveStep(const void* stepper);
    // A step was joined and not decided yet (the players are still working out their targets).
    bool stepPending() const { return !stepJoiners_.empty() && !stepCompleted_; }

    // Each decoder reports the fastest rate at which it decodes every frame, as measured (0 withdraws
    // its report). Players of the clock skip from keyframe to keyframe at rates that any of them cannot
    // sustain, all alike, so the cameras skip together and show the same moments. Thread-safe.
    void reportSustainableRate(const void* decoder, double rate);
    // The rate above which players skip now; 0 when none has to. A report counts for a few seconds
    // only: a decoder that skips measures nothing, so once its report has lapsed every camera decodes
    // every frame again and is measured anew (the machine may have become less busy).
    double skippingRate() const;
    static constexpr std::chrono::seconds rateReportLifetime{4};

    // A decoder is working on its first picture since its last seek. The others put off decoding that
    // no one waits for yet (the exact frame behind a keyframe preview), so that each camera's first
    // picture comes as soon as the cores allow. Thread-safe.
    void setSeeking(const void* decoder, bool seeking);
    bool othersSeeking(const void* decoder) const;
    // Paused, decoders read the frames behind their picture for steps back, at most `limit` at once:
    // a step then waits for few of them, and the interface's thread keeps a core. False when `limit`
    // others are reading. Thread-safe.
    bool startReadingBehind(const void* decoder, std::size_t limit);
    void stopReadingBehind(const void* decoder);

    // The players' decoders say what each can show; at every tick the shown moment is picked from
    // what they all hold. GUI thread.
    void addCoverageSource(const void* decoder, CoverageSource source);
    void removeCoverageSource(const void* decoder);

    // Interval of the shared repaint tick while running: every player of the clock picks its frame on
    // the same tick, so the cameras change pictures together.
    static constexpr std::chrono::milliseconds tickInterval{8};

signals:
    void changed();     // rate or time changed by a call (not by time passing)
    void stepDecided(); // a step was decided (the clock moved to its target, if it moved at all)
    void tick();        // while running, every tickInterval

private:
    // A seek: the new anchor, a new generation, and whether the players may show a keyframe first.
    void moveTo(MediaTime time, bool keyframePreview);
    MediaTime timeAtLocked(WallTime now) const;
    void updateTicker();
    void present();

    WallClock wallClock_;
    mutable std::mutex mutex_;
    MediaTime anchor_ = MediaTime::zero();
    MediaTime generationStart_ = MediaTime::zero();
    WallTime anchorWall_;
    double rate_ = 0;
    std::uint64_t generation_ = 0;
    bool keyframePreview_ = false;
    struct RateReport {
        double rate = 0;
        WallTime reported;
    };
    std::map<const void*, RateReport> sustainableRates_;
    std::set<const void*> seeking_;
    std::set<const void*> readingBehind_;
    std::map<const void*, CoverageSource> coverageSources_; // GUI thread
    SharedPresentation presentation_;                       // GUI thread; its choice copied under mutex_
    SharedPresentation::Choice shown_;

    QTimer ticker_;
    void decideStepIfAnswered();

    std::set<const void*> stepJoiners_;
    std::map<const void*, std::optional<StepTarget>> stepAnswers_;
    int stepCount_ = 0;
    MediaTime stepBase_;
    bool stepOpen_ = false;
    std::uint64_t step_ = 0;
    bool stepCompleted_ = false;
};

} // namespace camdeck::media
