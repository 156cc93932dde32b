// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FrameSchedule.h"

#include "media/ExportPipeline.h"

#include <algorithm>

namespace camdeck::media {

// Works out when each output frame starts in the movie and which composition moment it shows. A
// uniform schedule multiplies the frame number by a fixed duration: at 1/30 s and speed 4, frame 3
// starts at 3/30 and shows 12/30. A recorded one looks the number up in times_, and whether that
// table exists decides which way outputTime() and sourceTime() go. recordedFrameTimes() makes such
// a table's source times by merging the footage of several cameras.
FrameSchedule FrameSchedule::uniform(MediaTime frameDuration, MediaTime sourceDuration, int speed) {
    FrameSchedule schedule;
    schedule.speed_ = std::max(1, speed);
    schedule.frameDuration_ = frameDuration;
    schedule.timeScale_ = frameDuration.timeScale;
    const MediaTime step{frameDuration.value * schedule.speed_, frameDuration.timeScale};
    schedule.count_ = outputFrameCount(sourceDuration, step);
    return schedule;
}

// Times 0, 10, 20, 30, 40 with end 45 and speed 2 keep 0, 20, 40, so the count is 3 and the table
// is 0, 20, 40, 45. If nothing is kept, or the time scale is not positive, the schedule has no
// frames and isRecorded() is false.
FrameSchedule FrameSchedule::recorded(std::int32_t timeScale, std::vector<std::int64_t> sourceTimes,
                                      std::int64_t sourceEnd, int speed) {
    FrameSchedule schedule;
    schedule.speed_ = std::max(1, speed);
    schedule.timeScale_ = timeScale;
    std::vector<std::int64_t> kept;
    // Two more than the quotient: one for the division rounding down, one for the end time.
    kept.reserve(sourceTimes.size() / static_cast<std::size_t>(schedule.speed_) + 2);
    for (std::size_t i = 0; i < sourceTimes.size(); i += static_cast<std::size_t>(schedule.speed_)) {
        if (sourceTimes[i] < sourceEnd) {
            kept.push_back(sourceTimes[i]);
        }
    }
    if (kept.empty() || timeScale <= 0) {
        return schedule;
    }
    schedule.count_ = static_cast<std::int64_t>(kept.size());
    // The end follows the last frame so that outputTime(count()) and the last frame's duration can
    // be looked up like the others; count_ leaves it out.
    kept.push_back(sourceEnd);
    schedule.times_ = std::make_shared<const std::vector<std::int64_t>>(std::move(kept));
    return schedule;
}

MediaTime FrameSchedule::outputTime(std::int64_t n) const {
    if (times_) {
        const std::int64_t source =
            (*times_)[static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, count_))];
        // Rounded down: distinct source times a speed-th apart stay distinct and in order.
        return {source / speed_, timeScale_};
    }
    return {n * frameDuration_.value, frameDuration_.timeScale};
}

MediaTime FrameSchedule::sourceTime(std::int64_t n) const {
    if (times_) {
        // The table holds source times as they are, so speed_ is not applied here.
        return {(*times_)[static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, count_))], timeScale_};
    }
    return {n * frameDuration_.value * speed_, frameDuration_.timeScale};
}

MediaTime FrameSchedule::averageFrameDuration() const {
    if (!times_) {
        return frameDuration_;
    }
    // A table of 0, 20, 40, 45 at speed 2 ends at 22, and 22 / 3 gives 7. The lower bounds of 1
    // avoid a division by zero and a duration of zero.
    const MediaTime end = outputTime(count_);
    return {std::max<std::int64_t>(1, end.value / std::max<std::int64_t>(1, count_)), timeScale_};
}

std::int32_t FrameSchedule::timeScale() const {
    return timeScale_;
}

namespace {

// Half-open: `end` is the first tick outside.
struct Stretch {
    std::int64_t start;
    std::int64_t end;
};

// `free` less [start, end).
std::vector<Stretch> subtract(const std::vector<Stretch>& free, std::int64_t start, std::int64_t end) {
    std::vector<Stretch> rest;
    for (const Stretch& piece : free) {
        if (end <= piece.start || start >= piece.end) {
            rest.push_back(piece);
            continue;
        }
        // Both ends can survive: [0, 100) less [30, 50) leaves [0, 30) and [50, 100).
        if (piece.start < start) {
            rest.push_back({piece.start, start});
        }
        if (end < piece.end) {
            rest.push_back({end, piece.end});
        }
    }
    return rest;
}

} // namespace

// Earlier cameras win: each covered stretch takes what is still free. With end 100 and gapStep 20,
// a first camera covering [0, 50) at 0, 30 and a second covering [40, 80) at 45, 60 give 0, 30,
// 50, 60, 80.
std::vector<std::int64_t> recordedFrameTimes(const std::vector<std::vector<CoveredTimes>>& camerasInOrder,
                                             std::int64_t end, std::int64_t gapStep) {
    std::vector<std::int64_t> times;
    std::vector<Stretch> free{{0, end}};
    for (const std::vector<CoveredTimes>& camera : camerasInOrder) {
        for (const CoveredTimes& covered : camera) {
            for (const Stretch& piece : free) {
                const std::int64_t from = std::max(piece.start, covered.start);
                const std::int64_t to = std::min(piece.end, covered.end);
                if (from >= to) {
                    continue;
                }
                // What shows changes where the piece starts, even between two of this camera's frames.
                times.push_back(from);
                for (const std::int64_t time : covered.times) {
                    if (time > from && time < to) {
                        times.push_back(time);
                    }
                }
            }
            // Done after the loop, which is still walking `free`.
            free = subtract(free, covered.start, covered.end);
        }
    }
    for (const Stretch& piece : free) {
        // A step of at least 1 keeps the loop from running forever.
        for (std::int64_t time = piece.start; time < piece.end; time += std::max<std::int64_t>(1, gapStep)) {
            times.push_back(time);
        }
    }
    // Times were added camera by camera, so they are out of order; a repeated one would make a
    // frame of no length.
    std::ranges::sort(times);
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

} // namespace camdeck::media
