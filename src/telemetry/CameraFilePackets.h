// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Walks the pictures of a camera file's first video track (H.264 or HEVC in MP4) in file order and
// hands each one's presentation time and the car's message found in its SEI units, if any, and the
// footage clock an export writes beside it (FootageClock.h). Reads the container only: nothing is
// decoded.

#include "media/MediaTime.h"
#include "telemetry/SeiPayload.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <string>

namespace camdeck::telemetry {

// False when the file cannot be opened or has no such track (nothing is visited then). The number
// of pictures the container declares is passed to `expect` first, as a hint only.
struct PictureMessages {
    std::optional<TelemetryMessage> telemetry;
    QDateTime footageClock; // invalid: none
};
bool forEachPictureMessage(const std::string& path, const std::function<void(std::int64_t)>& expect,
                           const std::function<void(media::MediaTime, PictureMessages)>& visit);

} // namespace camdeck::telemetry
