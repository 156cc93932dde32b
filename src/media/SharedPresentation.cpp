// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SharedPresentation.h"

#include <algorithm>
#include <functional>

namespace camdeck::media {

namespace {

// The latest moment inside a range that ends at `end`: the picture before `end`.
const MediaTime justBefore{1, 1'000'000};

// A range holds its start but not its end, and gaps are not held. With [0, 2) and [3, 4), 2.5 is
// not held, and 5 is held only once the camera has ended, as its last picture then stays up.
bool holds(const CameraCoverage& coverage, MediaTime time) {
    if (coverage.ended && coverage.ranges.empty()) {
        return true; // nothing to show, now or later
    }
    for (std::size_t i = 0; i < coverage.ranges.size(); ++i) {
        const MediaTimeRange& range = coverage.ranges[i];
        const bool last = i + 1 == coverage.ranges.size();
        if (time >= range.start && (time < range.end() || (last && coverage.ended))) {
            return true;
        }
    }
    return false;
}

// Media time behind the clock beyond which the cameras catch up, jump ahead, or leave a camera out.
struct LagBounds {
    double catchUp; // 0: never (keyframes only)
    double jumpAhead;
    double leaveOut;
};

// The bounds in wall time are scaled by the rate to become media time; the keyframe spacing is
// media time already. Rate 1 gives 0.25, 1.5 and 1.85 s, rate 2 gives 0.5, 1.75 and 2.45 s.
// Keyframes only at rate 4 gives 0, 1 and 2.4 s.
LagBounds lagBoundsAt(double rate, bool keyframesOnly) {
    const double bound = SharedPresentation::lagBoundSeconds * rate;
    if (keyframesOnly) {
        return {0, bound, SharedPresentation::keyframesLeaveOutSeconds * rate};
    }
    const double jumpAhead = bound + SharedPresentation::keyframeSpacingSeconds;
    return {bound, jumpAhead, jumpAhead + SharedPresentation::leaveOutSeconds * rate};
}

} // namespace

// Going back from `to`, a camera starts to hold a moment only where one of its ranges ends, so
// testing those ends is enough. With [0, 5) and [0, 3), from 0 to 4, the candidates are 4, a
// microsecond before 3, and 0; the second is the answer. With no coverages, `to` is returned.
std::optional<MediaTime> latestCommonTime(const std::vector<CameraCoverage>& coverages, MediaTime from,
                                          MediaTime to) {
    if (!from.isValid() || !to.isValid() || to < from) {
        return std::nullopt;
    }
    std::vector<MediaTime> candidates{to};
    for (const CameraCoverage& coverage : coverages) {
        for (const MediaTimeRange& range : coverage.ranges) {
            const MediaTime last = range.end() - justBefore;
            if (last >= from && last < to) {
                candidates.push_back(last);
            }
        }
    }
    // Covers a range that reaches past `from` by less than the microsecond taken off above.
    candidates.push_back(from);
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    for (const MediaTime candidate : candidates) {
        if (std::all_of(coverages.begin(), coverages.end(),
                        [&](const CameraCoverage& c) { return holds(c, candidate); })) {
            return candidate;
        }
    }
    return std::nullopt;
}

SharedPresentation::Choice SharedPresentation::update(MediaTime time, double rate, std::uint64_t generation,
                                                      const std::vector<CameraCoverage>& coverages,
                                                      double sustainableRate, WallTime now) {
    // The jump number stays as it is, so a pause does not look like a new jump. Clearing running_
    // makes the next running refresh start a new run.
    if (rate <= 0 || !time.isValid()) {
        running_ = false;
        jumping_ = false;
        choice_.shown = MediaTime::invalid();
        choice_.keyframesOnly = false;
        return choice_;
    }
    if (!running_ || generation != generation_ || rate != rate_) {
        // A change of rate alone keeps the shown moment, so the picture does not go back. After a
        // pause or in a new generation the old moment no longer applies.
        const bool sameRun = running_ && generation == generation_;
        running_ = true;
        generation_ = generation;
        rate_ = rate;
        jumping_ = false;
        caughtUpWall_.reset();
        runStart_ = time;
        if (!sameRun) {
            choice_.shown = MediaTime::invalid();
        }
        choice_.keyframesOnly = false;
    }
    // Once the decoders' speed is known: it stays so for the run, where they measure nothing.
    if (sustainableRate > 0 && rate > keyframesOnlyBeyond * sustainableRate) {
        // If the slowest decoder sustains 2, this begins above rate 7. A sustainable rate of 0
        // decides nothing, and an earlier decision stands.
        choice_.keyframesOnly = true;
    }
    const LagBounds bounds = lagBoundsAt(rate, choice_.keyframesOnly);
    // The cameras of this generation that are not far behind; one still on its first picture counts
    // from the run's start.
    const MediaTime leaveOutBefore = time - MediaTime::fromSeconds(bounds.leaveOut, 1'000'000);
    std::vector<CameraCoverage> kept;
    for (const CameraCoverage& coverage : coverages) {
        const bool current = coverage.generation == generation;
        const bool reaches =
            current &&
            (coverage.ended || (!coverage.ranges.empty() && coverage.ranges.back().end() >= leaveOutBefore));
        // A camera with nothing yet for this generation is kept while the run is young, and holds
        // the others back. At rate 1 that lasts until the clock is 1.85 s past the start.
        if (reaches || ((!current || coverage.ranges.empty()) && runStart_ >= leaveOutBefore)) {
            // Ranges from another generation are replaced by an empty coverage, which holds no
            // moment.
            kept.push_back(current ? coverage : CameraCoverage{generation, {}, false});
        }
    }
    if (kept.empty()) {
        // With every camera left out there is nothing to wait for, so the moment follows the
        // clock.
        choice_.shown = time;
    } else {
        // Searching from the moment already shown keeps it from going back. If no common time is
        // found, the moment stays put and the lag grows.
        const MediaTime from = choice_.shown.isValid() ? choice_.shown : runStart_;
        if (const std::optional<MediaTime> common = latestCommonTime(kept, from, time)) {
            choice_.shown = *common;
        }
    }
    // Until a first moment is shown the lag counts from the run's start, so a slow start can also
    // lead to a jump.
    const MediaTime lag = time - (choice_.shown.isValid() ? choice_.shown : runStart_);
    if (jumping_ &&
        ((choice_.shown.isValid() && choice_.shown >= choice_.jumpTo) || now - jumpWall_ > longestJump)) {
        jumping_ = false;
    }
    // The lag stays large while the cameras are on their way to the target; without this return
    // each refresh would ask for another jump.
    if (jumping_) {
        return choice_;
    }
    if (lag.seconds() > bounds.jumpAhead) {
        jumping_ = true;
        jumpWall_ = now;
        // A higher number is what marks a new request; the target and kind belong to it. From
        // clock time 10 at rate 2, the target is 10.2.
        ++choice_.jump;
        choice_.jumpKind = Jump::ahead;
        choice_.jumpTo = time + MediaTime::fromSeconds(jumpLeadSeconds * rate, 1'000'000);
    } else if (bounds.catchUp > 0 && lag.seconds() > bounds.catchUp &&
               (!caughtUpWall_ || now - *caughtUpWall_ >= catchUpEvery)) {
        // Catching up does not set jumping_, so a growing lag can still turn into a jump ahead at
        // the next refresh.
        caughtUpWall_ = now;
        ++choice_.jump;
        choice_.jumpKind = Jump::catchUp;
        choice_.jumpTo = time;
    }
    return choice_;
}

} // namespace camdeck::media
