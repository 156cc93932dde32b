// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The telemetry of a video on its playback timeline: each minute's file sits in the minute's slot,
// which is as long as the minute's longest camera file (as in playback), so a shorter file or a
// minute without telemetry leaves a gap. Each minute's values come from the front camera or, when
// its file carries none, from the first other camera whose file does.

#include "library/Camera.h"
#include "library/MinuteList.h"
#include "media/MediaTime.h"
#include "telemetry/FileTelemetry.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace camdeck::telemetry {

class TelemetryCache;

// One minute's camera files and where the minute starts on the timeline.
struct TelemetryMinute {
    QDateTime stamp; // the minute's file-name stamp (local time)
    media::MediaTime slotStart;
    struct File {
        Camera camera;
        QString path;
        media::MediaTime duration; // the file's length; zero when it cannot be read
    };
    std::vector<File> files; // front first, then the other cameras in their order
};

// The minute slots of a video, as playback lays them out (opens each camera file's index).
std::vector<TelemetryMinute> telemetryMinutes(const QString& folder, const MinuteList& minutes);

struct TelemetrySegment {
    QDateTime stamp;           // of the minute
    media::MediaTime start;    // the file's time zero on the timeline
    media::MediaTime duration; // the file's length
    Camera camera = Camera::front;
    QString path;
    FileTelemetryPtr file;
};

// One frame's values at its place on the timeline.
struct TimelineFrame {
    const TelemetrySegment* segment = nullptr;
    media::MediaTime time;     // on the video's timeline
    media::MediaTime fileTime; // in the file
    const TelemetryValues* values = nullptr;
    QDateTime footageClock; // the picture's own (an export's), see FootageClock.h; invalid: none
};

class VideoTelemetry {
public:
    VideoTelemetry() = default;
    explicit VideoTelemetry(std::vector<TelemetrySegment> segments);

    bool hasTelemetry() const { return !segments_.empty(); }
    // Only minutes that carry telemetry, in timeline order.
    const std::vector<TelemetrySegment>& segments() const { return segments_; }

    // The values of the frame on screen at `seconds` on the timeline; none in a gap or where that
    // frame carries none.
    std::optional<TelemetryValues> valuesAt(double seconds) const;
    // The same as a frame with its place; segment null when none.
    TimelineFrame frameAt(media::MediaTime time) const;

    // Every frame that carries values, in timeline order.
    void forEachFrame(const std::function<void(const TimelineFrame&)>& visit) const;

    // The end of the last segment in seconds; 0 without telemetry.
    double endSeconds() const;

private:
    std::vector<TelemetrySegment> segments_;
};

using VideoTelemetryPtr = std::shared_ptr<const VideoTelemetry>;

// Builds the track. `onlyCamera` takes that camera's files and no other; `cancelled`, when given,
// is asked between files and stops the work early (the result is then incomplete).
VideoTelemetry buildVideoTelemetry(const std::vector<TelemetryMinute>& minutes, TelemetryCache& cache,
                                   std::optional<Camera> onlyCamera = std::nullopt,
                                   const std::function<bool()>& cancelled = {});

} // namespace camdeck::telemetry
