// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The moment the cameras of one clock show together while it runs. At each refresh it is the latest
// time, up to the clock's, for which every camera holds a picture: a camera whose pictures come late
// holds the others back, so they all show the same moment rather than drifting apart. The hold has a
// bound: once the pictures lag the clock by more than it, every camera jumps to the keyframe ahead
// together; a camera that stays far behind even so is left out and shows what it has. At rates the
// decoders cannot follow even that way, every camera decodes keyframes only, in turn.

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

    // How far (wall time) the shown moment may lag the clock before the cameras jump ahead.
    static constexpr double lagBoundSeconds = 0.25;
    // A camera further behind than this is left out.
    static constexpr double leaveOutSeconds = 0.6;
    // A jump aims this far ahead of the clock (wall time): every camera decodes its keyframe meanwhile.
    static constexpr double jumpLeadSeconds = 0.1;
    // A jump that has not come together by then may be followed by another.
    static constexpr std::chrono::milliseconds longestJump{1000};
    // Keyframes only when the rate is more than this many times what the slowest decoder sustains.
    static constexpr double keyframesOnlyBeyond = 2;

    struct Choice {
        MediaTime shown; // invalid when paused, or while no moment is held by every camera yet
        std::uint64_t jump = 0;
        MediaTime jumpTo;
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
    MediaTime runStart_; // the clock's time when this run (seek, resume or rate) started
    bool jumping_ = false;
    WallTime jumpWall_;
};

} // namespace camdeck::media
