// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/FileTelemetry.h"

#include "telemetry/CameraFilePackets.h"

#include <algorithm>

namespace camdeck::telemetry {

using media::MediaTime;

// Collects one entry per picture of a file, with or without values, and finds the entry shown at a
// given time. readFileTelemetry() sorts the entries by time once the walk is over, and frameAt()
// depends on that order for its binary search. The pointer frameAt() returns points into the
// frames vector, so it lasts only while that vector is unchanged.
const TelemetryFrame* FileTelemetry::frameAt(MediaTime time) const {
    const auto after =
        std::upper_bound(frames.begin(), frames.end(), time,
                         [](MediaTime t, const TelemetryFrame& frame) { return t < frame.time; });
    // With frames at 0, 33 and 66 ms, a time of 40 finds 66 as the first later frame and returns
    // 33.
    return after == frames.begin() ? nullptr : &*(after - 1);
}

FileTelemetry readFileTelemetry(const std::string& path) {
    FileTelemetry result;
    forEachPictureMessage(
        path,
        [&](std::int64_t count) {
            // The cap of 1048576 entries limits only the memory set aside up front; a longer file
            // still gets all its frames.
            result.frames.reserve(std::size_t(std::min<std::int64_t>(count, 1 << 20)));
        },
        [&](MediaTime time, PictureMessages messages) {
            const std::optional<TelemetryMessage>& message = messages.telemetry;
            result.hasTelemetry = result.hasTelemetry || message.has_value();
            result.frames.push_back({time,
                                     message ? std::optional<TelemetryValues>(message->values) : std::nullopt,
                                     messages.footageClock});
        });
    // Packets come in decoding order; pictures are shown in time order.
    std::stable_sort(result.frames.begin(), result.frames.end(),
                     [](const TelemetryFrame& a, const TelemetryFrame& b) { return a.time < b.time; });
    return result;
}

} // namespace camdeck::telemetry
