// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/TelemetryPayloads.h"

#include "telemetry/CameraFilePackets.h"

#include <algorithm>

namespace camdeck::telemetry {

// Collects one camera file's telemetry messages, one entry per picture, and finds the entry for a
// playback time. The reader fills the list and then sorts it by time, an order the binary search
// here depends on. The lookup hands out a view into the stored bytes, so it stays valid only while
// the frames are left alone.
std::span<const std::uint8_t> FileTelemetryPayloads::payloadAt(media::MediaTime time) const {
    const auto after = std::upper_bound(
        frames.begin(), frames.end(), time,
        [](media::MediaTime t, const TelemetryPayloadFrame& frame) { return t < frame.time; });
    if (after == frames.begin())
        return {};
    return (after - 1)->payload;
}

FileTelemetryPayloads readFileTelemetryPayloads(const std::string& path) {
    FileTelemetryPayloads result;
    forEachPictureMessage(
        path,
        [&](std::int64_t count) {
            // The count is just a hint: at most 1,048,576 entries are reserved up front, and a
            // longer file grows the list as it is read.
            result.frames.reserve(std::size_t(std::min<std::int64_t>(count, 1 << 20)));
        },
        [&](media::MediaTime time, PictureMessages messages) {
            std::optional<TelemetryMessage>& message = messages.telemetry;
            result.hasTelemetry = result.hasTelemetry || message.has_value();
            result.frames.push_back(
                {time, message ? std::move(message->payload) : std::vector<std::uint8_t>{}});
        });
    // Stable, so pictures with equal times keep their reading order and payloadAt picks the last
    // one read.
    std::stable_sort(
        result.frames.begin(), result.frames.end(),
        [](const TelemetryPayloadFrame& a, const TelemetryPayloadFrame& b) { return a.time < b.time; });
    return result;
}

} // namespace camdeck::telemetry
