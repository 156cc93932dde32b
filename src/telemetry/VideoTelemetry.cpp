// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/VideoTelemetry.h"

#include "media/Asset.h"
#include "media/OpenAssets.h"
#include "telemetry/TelemetryCache.h"

#include <algorithm>
#include <map>

namespace camdeck::telemetry {
namespace {

using media::MediaTime;

// Shared time scale of the timeline: the car's files use 1/10000 s, seeks and reports too.
constexpr std::int32_t timelineScale = 10000;

} // namespace

// Works in two passes: the first lists the paths of all minutes so the files can be opened in one
// call, the second hands out their durations and lays the slots end to end. If a minute's files
// last 60.0 s and 59.5 s, the next slot starts 60.0 s later; a minute whose files all have zero
// length takes up no time.
std::vector<TelemetryMinute> telemetryMinutes(const QString& folder, const MinuteList& list) {
    const FileNameFormatters formatters;
    std::vector<TelemetryMinute> minutes;
    std::vector<std::string> paths;
    for (const QDateTime& stamp : list.minutes) {
        TelemetryMinute& minute = minutes.emplace_back();
        minute.stamp = stamp;
        for (const Camera camera : realCameras) { // the front camera first
            const QString path = cameraFilePath(folder, stamp, list.formatIndex, camera, formatters);
            minute.files.push_back({camera, path, MediaTime::zero()});
            paths.push_back(path.toStdString());
        }
    }
    const std::vector<media::Asset> assets = media::openAssetsForTiming(paths);
    MediaTime insertAt = MediaTime::zero();
    std::size_t next = 0;
    for (TelemetryMinute& minute : minutes) {
        minute.slotStart = insertAt;
        MediaTime longest = MediaTime::zero();
        for (TelemetryMinute::File& file : minute.files) {
            // One running index pairs files with assets. This needs both loops to visit minutes
            // and cameras in the same order, and one asset for each path, in path order.
            file.duration = assets[next++].duration();
            longest = max(longest, file.duration);
        }
        insertAt += longest;
    }
    return minutes;
}

// The segments must come sorted by start, as frameAt searches them by bisection and endSeconds
// reads only the last one.
VideoTelemetry::VideoTelemetry(std::vector<TelemetrySegment> segments) : segments_(std::move(segments)) {}

TimelineFrame VideoTelemetry::frameAt(MediaTime time) const {
    // The last segment starting at or before `time`.
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), time,
                                        [](MediaTime t, const TelemetrySegment& s) { return t < s.start; });
    if (after == segments_.begin())
        return {};
    const TelemetrySegment& segment = *(after - 1);
    MediaTime fileTime = time - segment.start;
    if (time >= segment.start + segment.duration) {
        // The clock stops on the video's end, where the player keeps the last picture: so does the
        // panel. Later than that (a millisecond of rounding aside) there is nothing.
        const bool atVideoEnd =
            &segment == &segments_.back() && time <= segment.start + segment.duration + MediaTime(1, 1000);
        if (!atVideoEnd)
            return {};
        // One tick of 1/10000 s before the end, so that the lookup falls inside the file.
        fileTime = segment.duration - MediaTime(1, timelineScale);
    }
    const TelemetryFrame* frame = segment.file->frameAt(fileTime);
    if (!frame)
        return {};
    // The time given back is the start of the frame found, not the time asked for. The pointers
    // lead into this object's segments and their file data, so the result must not be used after
    // this object is gone.
    return {&segment, segment.start + frame->time, frame->time, frame->values ? &*frame->values : nullptr,
            frame->footageClock};
}

// Returns a copy, so unlike the result of frameAt it does not depend on this object's lifetime.
std::optional<TelemetryValues> VideoTelemetry::valuesAt(double seconds) const {
    const TimelineFrame frame = frameAt(MediaTime::fromSeconds(seconds, timelineScale));
    if (!frame.values)
        return std::nullopt;
    return *frame.values;
}

void VideoTelemetry::forEachFrame(const std::function<void(const TimelineFrame&)>& visit) const {
    for (const TelemetrySegment& segment : segments_) {
        // Relies on the file's frames being in time order: the first one at or past the segment's
        // duration ends the walk through that file.
        for (const TelemetryFrame& frame : segment.file->frames) {
            // A file's frames past its slot are not shown by playback either.
            if (frame.time >= segment.duration)
                break;
            if (frame.values)
                visit({&segment, segment.start + frame.time, frame.time, &*frame.values, frame.footageClock});
        }
    }
}

double VideoTelemetry::endSeconds() const {
    return segments_.empty() ? 0.0 : (segments_.back().start + segments_.back().duration).seconds();
}

// Gives each minute at most one segment: its files are tried in their listed order and the first
// with telemetry ends the search. All files of a minute share its slot start, so the segments come
// out in the order of the minutes, as frameAt needs. When cancelled, the segments gathered so far
// are returned.
VideoTelemetry buildVideoTelemetry(const std::vector<TelemetryMinute>& minutes, TelemetryCache& cache,
                                   std::optional<Camera> onlyCamera, const std::function<bool()>& cancelled) {
    std::vector<TelemetrySegment> segments;
    for (const TelemetryMinute& minute : minutes) {
        for (const TelemetryMinute::File& file : minute.files) {
            if (cancelled && cancelled())
                return VideoTelemetry(std::move(segments));
            // Files without a length are passed over before the cache is asked for them.
            if ((onlyCamera && file.camera != *onlyCamera) || file.duration <= MediaTime::zero())
                continue;
            FileTelemetryPtr telemetry = cache.telemetryOf(file.path);
            if (!telemetry->hasTelemetry)
                continue;
            // The duration is that of the chosen file, not of the slot, so the segment can end
            // before the next one starts; frameAt treats that stretch as a gap.
            segments.push_back({minute.stamp, minute.slotStart, file.duration, file.camera, file.path,
                                std::move(telemetry)});
            break;
        }
    }
    return VideoTelemetry(std::move(segments));
}

} // namespace camdeck::telemetry
