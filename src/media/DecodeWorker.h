// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decode thread of one player. It follows the shared clock: on a new generation it seeks, then
// decodes ahead into a small bounded queue of pictures already converted for the screen (a full queue
// blocks it, which leaves the cores to the cameras the others wait for; paused, it starts a moment
// after the picture of the new time, leaving the cores to the other cameras still seeking). It tells
// the clock what it holds (its coverage), from which the clock picks the moment all cameras show.
// Frames already behind that moment, or that no refresh of the screen would show, are not converted.
// When the clock says so, each camera behind catches up to the keyframe before the clock, every
// camera jumps to the keyframe ahead together, or decodes keyframes only; a camera left far behind
// jumps on its own. A keyframe preview (scrubbing) shows the keyframe
// before the time, then decodes on to the exact frame a frame at a time, so that the next hover need
// not wait for it. Paused with nothing else to do, it reads behind: it decodes the keyframe runs
// before the picture on screen into the recent frames, a frame per turn, so that steps back (across a
// keyframe too) show kept pictures.

#include "media/Composition.h"
#include "media/DecodeSpeed.h"
#include "media/FrameSource.h"
#include "media/FrameStep.h"
#include "media/ImageConversion.h"
#include "media/MediaTimeRange.h"
#include "media/PlaybackClock.h"
#include "media/RecentFrames.h"
#include "media/ShownFrame.h"

#include <QSize>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace camdeck::media {

struct DecodeWorkerCallbacks {
    std::function<void()> frameQueued; // on the decode thread
    // On the decode thread: this camera's answer to step `step` (none when it cannot step).
    std::function<void(std::uint64_t step, std::optional<StepTarget> target)> stepResolved;
};

struct DecodeStatistics {
    std::int64_t framesQueued = 0;
    std::int64_t framesDroppedLate = 0;
    std::int64_t keyframeJumps = 0;
    std::int64_t framesNotShown = 0;   // decoded, but between two refreshes of the screen: not converted
    std::int64_t framesReadBehind = 0; // paused, converted ahead of steps back
    std::int64_t stepsDecoded = 0;     // steps that needed decoding (not all from the recent frames)
};

class DecodeWorker {
public:
    // Pictures converted ahead: about a fifth of a second at rate 1, which rides out a busy moment.
    static constexpr std::size_t queueCapacity = 8;
    // Pictures kept for steps back: read behind, two keyframe runs of the car's footage (36 frames
    // each) before the picture on screen and the queue's frames after it, within a memory budget per
    // camera (48 MB, under 300 MB for six cameras): a tile of the six-camera view in the first window
    // holds about 0.4 MB, so 96 fit; larger tiles keep fewer, and reading behind holds back until a
    // whole run fits.
    static constexpr std::size_t recentCapacity = 96;
    static constexpr std::size_t recentBytes = 48 * 1024 * 1024;
    // Paused, the frames before the picture on screen are read behind while fewer than this are held.
    static constexpr std::size_t readBehindFrames = 36;

    // Pictures are converted to fit `outputSize` (their own size when empty) from the first one on: the
    // size is known before the thread starts.
    DecodeWorker(const CompositionTrack& track, PlaybackClock& clock, DecodeWorkerCallbacks callbacks,
                 QSize outputSize = {}, FrameSourceOptions options = {});
    ~DecodeWorker(); // stops the thread and waits for it
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    // Pictures are converted to fit this size (their own size when empty).
    void setOutputSize(QSize size);
    // The clock changed: look at it again now rather than at the next poll.
    void wake();
    // Find the frame `count` frames from the one on screen at the clock's state `at` (when the step
    // was asked); reported through stepResolved.
    void requestStep(std::uint64_t step, int count, const PlaybackClock::State& at);
    // The newest queued frame of the clock's generation that is due (its time <= the clock's time);
    // the older ones are dropped. None when nothing new is due.
    std::optional<ShownFrame> takeDueFrame(const PlaybackClock::State& state);
    // What this camera can show without decoding more (for the clock's shown moment).
    CameraCoverage coverage() const;

    DecodeStatistics statistics() const;
    // Paused at the clock's generation with nothing left to do: its picture is queued, and the frames
    // kept for steps back are read (or no more fit).
    bool idle() const;

private:
    struct StepRequest {
        std::uint64_t step;
        int count;
        MediaTime base;
        std::uint64_t generation; // of the clock when the step was asked
    };

    void run();
    void startGeneration(const PlaybackClock::State& state, bool resized, bool fresh);
    void decodeOne();
    void showKeyframePreview(MediaTime time);
    void refineOne();
    ShownFrame picture(const DecodedFrame& frame);
    std::optional<ShownFrame> convert(const DecodedFrame& frame,
                                      const std::optional<RecentFocus>& focus = std::nullopt);
    std::optional<DecodedFrame> decodeOnTo(MediaTime time);
    ShownFrame resolveStep(const StepRequest& request);
    std::optional<ShownFrame> frameAtForStep(MediaTime time);
    std::optional<ShownFrame> frameOnScreenAt(MediaTime time);
    std::optional<ShownFrame> stepBackWithinKeyframeRun(const ShownFrame& current, int count);
    // The time whose frame is on screen at `time`: the last frame's at or after the end.
    MediaTime onScreenTime(MediaTime time) const;
    void queueFrame(ShownFrame frame);
    bool showsClocksFrame(MediaTime time) const;
    void measure(std::chrono::steady_clock::duration spent, const DecodedFrame& frame);
    void jumpToKeyframe(MediaTime from, bool inTurn, bool keyframesOnly);
    void catchUp(MediaTime to, double rate);
    void queueLastFrame(MediaTime from, bool inTurn);
    void decodeRoughly(const PlaybackClock::State& state);
    bool catchingUp();
    void extendCoverage(MediaTime start, MediaTime end);
    void bridgeCoverage(MediaTime next);
    void markEnded();
    bool readBehindDue(const PlaybackClock::State& state) const;
    void queueHeld(ShownFrame frame);
    bool restoreDue() const;
    void restoreOne();
    void readBehindOne(const PlaybackClock::State& state);
    void stopReadingBehind();

    PlaybackClock& clock_;
    DecodeWorkerCallbacks callbacks_;
    const CompositionTrack track_;
    const FrameSourceOptions options_;
    const MediaTime trackEnd_;
    const int pictureWidth_;
    std::unique_ptr<FrameSource> source_;         // made and used by the decode thread only
    ImageConverter converter_{ScaleFilter::area}; // tiles are a fraction of the pictures' size
    RecentFrames recent_{recentCapacity, recentBytes};

    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    bool stopping_ = false;
    bool woken_ = false;
    std::deque<ShownFrame> queue_;
    std::optional<StepRequest> stepRequest_;
    QSize outputSize_;
    bool outputSizeChanged_ = false;
    std::uint64_t generation_ = 0;
    bool started_ = false;
    bool everStarted_ = false;
    DecodeStatistics statistics_;
    std::deque<MediaTimeRange> coverage_; // this generation's frames queued or on screen, joined up
    bool coverageEnded_ = false;
    bool breakCoverage_ = false; // the next frame queued starts a range of its own (after a jump)
    std::optional<std::uint64_t> takenGeneration_; // of the last frame taken
    std::optional<std::uint64_t> idleGeneration_;  // the generation the thread waits idle at

    // Decode thread only.
    bool ended_ = false;
    bool queuedThisGeneration_ = false;
    std::optional<MediaTime> pendingSeek_;  // where the source must go before decoding on
    std::optional<MediaTime> refineTo_;     // after a keyframe preview: the exact frame's time, decoding on
    bool previewing_ = false;               // this generation's seek asked for a keyframe preview
    std::optional<ShownFrame> lastPreview_; // the keyframe shown by the latest preview, of previewTime_
    MediaTime previewTime_;
    std::chrono::steady_clock::time_point lastQueuedWall_;
    std::chrono::steady_clock::time_point firstQueuedWall_; // of this generation
    std::vector<DecodedFrame> backFill_;        // decoded before a step back's target, converted after it
    std::optional<MediaTime> nextKeyframeFrom_; // after the keyframe queued last by a jump
    std::optional<MediaTime> catchUpTo_;        // catching up: the keyframe this camera decodes on to
    bool keyframesOnly_ = false;                // the source stands after a keyframe decoded alone
    std::uint64_t jumpSeen_ = 0;                // the clock's last jump this camera made
    QSize convertSize_;
    DecodeSpeed speed_;
    bool wasPaused_ = true;
    bool roughPictures_ = false; // decoded without the deblocking filter since the last exact start
    // Paused, this picture was queued decoded roughly: the exact one follows, once the other cameras
    // have their pictures of the clock's time.
    std::optional<ShownFrame> exactAgain_;
    // The frames queued last (more than the queue holds, so the one on screen is among them): a pause
    // between two of them restarts at the clock's frame.
    std::deque<MediaTimeRange> queuedRanges_;
    // Reading behind: the keyframe run ending at `until` (the earliest frame held before the picture on
    // screen), decoded from its keyframe by behind_; `last` is the frame read last.
    struct ReadBehind {
        MediaTime until;
        std::optional<MediaTime> last;
    };
    std::optional<ReadBehind> readBehind_;
    std::unique_ptr<FrameSource> behind_; // paused only; made and used by the decode thread
    bool readingBehind_ = false;          // holds one of the clock's places for reading behind
    // Cameras of a clock reading behind at once: half the cores, the rest for the interface and steps.
    const std::size_t readersAtOnce_;
    // No room for the run before `until` with the picture at `focus` on screen: read no further behind
    // until either moves.
    std::optional<std::pair<MediaTime, MediaTime>> readBehindFull_;
    bool stepDecoded_ = false; // the step being resolved needed decoding
    // Putting the source back at pendingSeek_ while paused: the frame decoded last on the way there.
    std::optional<MediaTime> restoring_;
    std::optional<MediaTime> restoringTo_;
    std::optional<MediaTime> restoreGaveUp_;

    std::thread thread_;
};

} // namespace camdeck::media
