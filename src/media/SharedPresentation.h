// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The moment the cameras of one clock show together while it runs. At each refresh it is the latest
// time, up to the clock's, for which every camera holds a picture: a camera whose pictures come late
// holds the others back, so they all show the same moment rather than drifting apart. The lag has a
// bound: beyond it the cameras catch up, each to the latest keyframe at or before the clock when that
// lies ahead of its pictures, which drops frames but never holds the picture (a camera can do so once
// the clock has passed a keyframe, at most a keyframe spacing later). Should that fail, every camera
// jumps to the keyframe ahead of the clock together; a camera that stays far behind even so is left
// out and shows what it has. At rates the decoders cannot follow even that way, every camera decodes
// keyframes only, in turn.

#include "media/MediaTime.h"
#include "media/MediaTimeRange.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace camdeck::media {

// What one camera can show without decoding more, in the clock's current generation.
struct CameraCoverage {
    std::uint64_t generation = 0;
    std::vector<MediaTimeRange> ranges; // rising, apart from each other
    bool ended = false;                 // nothing follows: its last picture stays up from then on
};

// The latest time in [from, to] that every coverage holds; none when there is no such time.
std::optional<MediaTime> latestCommonTime(const std::vector<CameraCoverage>& coverages, MediaTime from,
                                          MediaTime to);

class SharedPresentation {
public:
    using WallTime = std::chrono::steady_clock::time_point;

    // How far (wall time) the shown moment may lag the clock before the cameras catch up.
    static constexpr double lagBoundSeconds = 0.25;
    // Catching up is offered again this often while the lag lasts: a camera whose pictures are not
    // behind the last keyframe yet can do so once the clock passes the next one.
    static constexpr std::chrono::milliseconds catchUpEvery{40};
    // The media time between keyframes that catching up allows for (the car writes one about every
    // second); lagging the bound by more, the cameras jump ahead of the clock instead.
    static constexpr double keyframeSpacingSeconds = 1.25;
    // A camera further behind than the jump ahead's bound and this much wall time is left out.
    static constexpr double leaveOutSeconds = 0.35;
    // Keyframes only, a lag beyond the bound jumps ahead at once, and a camera further behind than
    // this (wall time) is left out.
    static constexpr double keyframesLeaveOutSeconds = 0.6;
    // A jump ahead aims this far ahead of the clock (wall time): every camera decodes its keyframe
    // meanwhile.
    static constexpr double jumpLeadSeconds = 0.1;
    // A jump ahead that has not come together by then may be followed by another.
    static constexpr std::chrono::milliseconds longestJump{1000};
    // Keyframes only when the rate is more than this many times what the slowest decoder sustains.
    // Below it, catching up shows more real pictures (a 2-core machine at rate 2 decodes a third or
    // more of the frames, against two keyframes a second), each stretch of them in motion; beyond it,
    // those stretches would leave most of the video unseen, and a keyframe a second samples it all.
    static constexpr double keyframesOnlyBeyond = 3.5;

    // catchUp: to the keyframe at or before jumpTo, for each camera whose pictures are behind it;
    // ahead: every camera to the keyframe at or after jumpTo.
    enum class Jump { catchUp, ahead };

    struct Choice {
        MediaTime shown; // invalid when paused, or while no moment is held by every camera yet
        std::uint64_t jump = 0;
        MediaTime jumpTo;
        Jump jumpKind = Jump::ahead;
        bool keyframesOnly = false;
    };

    // One refresh: the clock's time, rate and generation, what each camera holds, and the rate the
    // slowest decoder sustains (0 when none reported).
    Choice update(MediaTime time, double rate, std::uint64_t generation,
                  const std::vector<CameraCoverage>& coverages, double sustainableRate, WallTime now);
    const Choice& choice() const { return choice_; }

private:
    Choice choice_;
    bool running_ = false;
    std::uint64_t generation_ = 0;
    double rate_ = 0;
    MediaTime runStart_;   // the clock's time when this run (seek, resume or rate) started
    bool jumping_ = false; // a jump ahead has not come together yet
    WallTime jumpWall_;
    std::optional<WallTime> caughtUpWall_; // the last offer to catch up, in this run
};

} // namespace camdeck::media
