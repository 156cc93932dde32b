// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportFrameRate.h"

#include "media/FrameTimes.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <map>
#include <string>

namespace camdeck {

namespace {

// Turns the chosen rate and speed into the times of the movie's frames. exportFrameSchedule makes
// the choice: the source rate goes through recordedSchedule, 30 a second with a speed above 1 gets
// a uniform schedule, and 30 at real time gets none. recordedSchedule reads the frame times of the
// files behind each track, moves them onto the composition's timeline and passes them on in the
// order of preference.
constexpr std::int64_t thirtyPerSecond = 30;

// Ticks of `scale` at or after `time`: a frame time rounded so that the frame on screen there is the
// frame itself, not the one before.
std::int64_t ticksAtOrAfter(media::MediaTime time, std::int32_t scale) {
    // One thirtieth of a second at a scale of 10000 is 333.3 ticks and becomes 334; tick 333 would
    // still lie before the frame.
    return av_rescale_rnd(time.value, scale, time.timeScale, AV_ROUND_UP);
}

} // namespace

QString exportFrameRateName(ExportFrameRate rate) {
    return rate == ExportFrameRate::source ? QStringLiteral("source") : QStringLiteral("30");
}

// The match is exact and case-sensitive; any other word gives no value, leaving the caller to
// report it.
std::optional<ExportFrameRate> exportFrameRateNamed(const QString& name) {
    if (name == QLatin1StringView("source"))
        return ExportFrameRate::source;
    if (name == QLatin1StringView("30"))
        return ExportFrameRate::thirty;
    return std::nullopt;
}

media::FrameSchedule recordedSchedule(const media::Composition& composition,
                                      const std::vector<int>& tracksInPreference, int speed) {
    const media::MediaTime duration = composition.duration();
    // The composition's own scale is kept when it can divide a second. An invalid duration, or one
    // counted in whole seconds, falls back to 10000 ticks.
    const std::int32_t scale = duration.isValid() && duration.timeScale > 1 ? duration.timeScale : 10000;
    const std::int64_t end = ticksAtOrAfter(duration, scale);
    std::map<std::string, std::vector<media::MediaTime>> timesOfFile; // a file may be used twice
    std::vector<std::vector<media::CoveredTimes>> cameras;
    for (const int id : tracksInPreference) {
        const media::CompositionTrack* track = composition.trackWithID(id);
        if (!track) {
            continue;
        }
        // The reference points into cameras, so it is good only until the next emplace_back there,
        // which comes with the next track.
        std::vector<media::CoveredTimes>& covered = cameras.emplace_back();
        for (const media::CompositionSegment& segment : track->segments()) {
            if (segment.isEmpty()) {
                continue;
            }
            // Frame times are read once per path and reused by later segments cut from the same
            // file.
            auto file = timesOfFile.find(segment.sourcePath);
            if (file == timesOfFile.end()) {
                file = timesOfFile
                           .emplace(segment.sourcePath,
                                    media::videoFrameTimes(segment.sourcePath, segment.sourceStreamIndex,
                                                           segment.parameterSetSource))
                           .first;
            }
            // The piece is added before its times are known, so a segment whose file yields no
            // frame times still records the stretch it covers.
            media::CoveredTimes& piece = covered.emplace_back();
            piece.start = ticksAtOrAfter(segment.targetRange.start, scale);
            piece.end = ticksAtOrAfter(segment.targetRange.end(), scale);
            for (const media::MediaTime& time : file->second) {
                // The end is excluded, so where two segments meet in one file the frame at the cut
                // belongs to the later one and is not counted twice.
                if (time >= segment.sourceRange.start && time < segment.sourceRange.end()) {
                    piece.times.push_back(ticksAtOrAfter(segment.targetTime(time), scale));
                }
            }
        }
    }
    // The third argument is the length of a thirtieth of a second in whole ticks: 20 at a scale of
    // 600, 333 at 10000.
    return media::FrameSchedule::recorded(
        scale, media::recordedFrameTimes(cameras, end, scale / thirtyPerSecond), end, speed);
}

std::shared_ptr<const media::FrameSchedule> exportFrameSchedule(const media::Composition& composition,
                                                                const std::vector<int>& tracksInPreference,
                                                                ExportFrameRate rate, int speed) {
    if (rate == ExportFrameRate::source) {
        return std::make_shared<const media::FrameSchedule>(
            recordedSchedule(composition, tracksInPreference, speed));
    }
    if (speed > 1) {
        return std::make_shared<const media::FrameSchedule>(media::FrameSchedule::uniform(
            media::MediaTime(1, thirtyPerSecond), composition.duration(), speed));
    }
    // Reached for 30 a second with a speed of 1 or less; callers must be ready for null.
    return nullptr;
}

} // namespace camdeck
