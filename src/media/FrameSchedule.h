// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which output frames an export writes: when each starts in the movie and which moment of the
// composition it shows. Either one frame every frame duration (a timelapse shows every `speed`-th
// moment of that rate), or the frames of a recording as it was made, at their own uneven times.
// Pure arithmetic: no files, no threads.

#include "media/MediaTime.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace camdeck::media {

class FrameSchedule {
public:
    FrameSchedule() = default;

    // A frame every `frameDuration` of the movie, each showing the composition `speed` times as far in;
    // as many as start before the composition's `sourceDuration` is shown.
    static FrameSchedule uniform(MediaTime frameDuration, MediaTime sourceDuration, int speed = 1);
    // A frame at each of `sourceTimes` (ticks of `timeScale`, rising; the first at zero), the last one
    // shown until `sourceEnd`. With a `speed`, every speed-th of them, the movie running speed times
    // faster.
    static FrameSchedule recorded(std::int32_t timeScale, std::vector<std::int64_t> sourceTimes,
                                  std::int64_t sourceEnd, int speed = 1);

    std::int64_t count() const { return count_; }
    // Where frame `n` starts in the movie; count() gives the movie's end.
    MediaTime outputTime(std::int64_t n) const;
    // The composition moment frame `n` shows.
    MediaTime sourceTime(std::int64_t n) const;
    // How long frame `n` lasts in the movie.
    MediaTime outputDuration(std::int64_t n) const { return outputTime(n + 1) - outputTime(n); }
    // The movie's length divided by its frames: what encoder levels and rate control plan with.
    MediaTime averageFrameDuration() const;
    std::int32_t timeScale() const;
    int speed() const { return speed_; }
    bool isRecorded() const { return times_ != nullptr; }

private:
    std::int64_t count_ = 0;
    int speed_ = 1;
    MediaTime frameDuration_;                                // uniform
    std::shared_ptr<const std::vector<std::int64_t>> times_; // recorded: every source frame, then the end
    std::int32_t timeScale_ = 0;
};

// The frame times of a recording, for FrameSchedule::recorded: `primary` (the rising start times of
// the reference camera's frames, in one time scale) wherever it has footage, within [0, end); where it
// has none, `fallback` (another camera's times, or nothing); stretches that neither covers get a frame
// every `gapStep` ticks. `covered` gives the stretches [start, end) the primary times belong to.
struct CoveredTimes {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::vector<std::int64_t> times; // within [start, end)
};
std::vector<std::int64_t> recordedFrameTimes(const std::vector<std::vector<CoveredTimes>>& camerasInOrder,
                                             std::int64_t end, std::int64_t gapStep);

} // namespace camdeck::media
