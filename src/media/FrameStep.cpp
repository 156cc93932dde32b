// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FrameStep.h"

#include <algorithm>

namespace camdeck::media {

namespace {

constexpr double longestOffsetSeconds = 0.02;

// A target that does not move in the step's direction (a camera at its first or last frame answers
// with the frame it is on) takes no part.
bool moves(int count, MediaTime base, const StepTarget& target) {
    return count > 0 ? target.time > base : target.end() <= base;
}

bool nearer(int count, const StepTarget& candidate, const StepTarget& best) {
    return count > 0 ? candidate.time < best.time : candidate.time > best.time;
}

std::optional<StepTarget> nearest(int count, MediaTime base,
                                  const std::vector<std::optional<StepTarget>>& answers, bool picturesOnly) {
    std::optional<StepTarget> best;
    for (const std::optional<StepTarget>& answer : answers) {
        if (!answer || !answer->time.isValid() || !moves(count, base, *answer) ||
            (picturesOnly && !answer->hasPicture)) {
            continue;
        }
        if (!best || nearer(count, *answer, *best)) {
            best = answer;
        }
    }
    return best;
}

} // namespace

std::optional<MediaTime> decideStep(int count, MediaTime base,
                                    const std::vector<std::optional<StepTarget>>& answers) {
    if (count == 0 || !base.isValid()) {
        return std::nullopt;
    }
    std::optional<StepTarget> chosen = nearest(count, base, answers, true);
    if (!chosen) {
        chosen = nearest(count, base, answers, false);
    }
    if (!chosen) {
        return std::nullopt;
    }
    // Half a frame in; an empty stretch, which may last a minute, is entered just past its start.
    const double offset = std::min(chosen->duration.seconds() / 2, longestOffsetSeconds);
    return chosen->time + MediaTime::fromSeconds(offset, 1'000'000);
}

} // namespace camdeck::media
