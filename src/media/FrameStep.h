// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frame steps of several cameras on one clock. Each camera works out where `count` frames from its
// picture on screen would be; the step is decided once all have answered, so a camera in an empty
// stretch (a missing or cut-off file, the tail of a shorter one), whose "next frame" may be a minute
// away, cannot carry the others with it.

#include "media/MediaTime.h"

#include <optional>
#include <vector>

namespace camdeck::media {

// One camera's answer: the frame it would step to.
struct StepTarget {
    MediaTime time;
    MediaTime duration;
    bool hasPicture = false;

    MediaTime end() const { return time + duration; }
};

// Where the clock goes for a step of `count` frames from `base`: the middle of the nearest target in
// the step's direction among the cameras that show a picture there (among all, when none does), so
// the step moves by exactly one frame of the camera nearest in time and cameras whose frames start a
// little apart each show their own. None when no camera can move.
std::optional<MediaTime> decideStep(int count, MediaTime base,
                                    const std::vector<std::optional<StepTarget>>& answers);

} // namespace camdeck::media
