// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The car's messages of one camera file byte for byte (the SEI payload as the car wrote it), by
// presentation time, so that a re-encode or an export can write them into its own pictures
// unchanged, including fields this program does not know.

#include "media/MediaTime.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace camdeck::telemetry {

struct TelemetryPayloadFrame {
    media::MediaTime time;
    std::vector<std::uint8_t> payload; // empty: the picture carries none
};

struct FileTelemetryPayloads {
    std::vector<TelemetryPayloadFrame> frames; // by time
    bool hasTelemetry = false;

    // The payload of the picture on screen at `time` (the last one whose time has come); empty
    // before the first picture or where it carries none.
    std::span<const std::uint8_t> payloadAt(media::MediaTime time) const;
};

// Never throws; a file that cannot be read gives no frames.
FileTelemetryPayloads readFileTelemetryPayloads(const std::string& path);

} // namespace camdeck::telemetry
