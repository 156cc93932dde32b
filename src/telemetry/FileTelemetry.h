// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The telemetry of one camera file: every frame's presentation time, in presentation order, with
// the values its SEI message carries, or none. Read from the demuxed packets only (no decoding).

#include "media/MediaTime.h"
#include "telemetry/TelemetryValues.h"

#include <QDateTime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace camdeck::telemetry {

struct TelemetryFrame {
    media::MediaTime time; // presentation time in the file's own track time
    std::optional<TelemetryValues> values;
    QDateTime footageClock; // the wall clock of the footage an exported picture shows; invalid: none
};

struct FileTelemetry {
    std::vector<TelemetryFrame> frames; // by time; empty for a file that cannot be read
    bool hasTelemetry = false;          // some frame carries values

    // The frame on screen at `time` of the file: the last one whose time has come; null before the
    // first frame or without frames.
    const TelemetryFrame* frameAt(media::MediaTime time) const;
};

using FileTelemetryPtr = std::shared_ptr<const FileTelemetry>;

// Reads the file's first video track (H.264 or HEVC). A missing, cut-off or other file gives a track without
// telemetry (never throws).
FileTelemetry readFileTelemetry(const std::string& path);

} // namespace camdeck::telemetry
