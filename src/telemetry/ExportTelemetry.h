// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The car's telemetry an export writes into each output picture, as the car's own SEI message:
// that of the source picture on screen at that moment, from the first of the composition's tracks
// (the front camera, or the one camera exported) whose file carries telemetry; the other tracks
// stand in for a minute whose file has none, as in playback. Beside it, the footage clock of that
// moment (FootageClock.h), from the first track whose file name has a stamp.

#include "media/Composition.h"
#include "media/ExportPipeline.h"
#include "telemetry/CompositionSources.h"
#include "telemetry/TelemetryPayloads.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <memory>
#include <mutex>

namespace camdeck::telemetry {

class ExportTelemetry {
public:
    explicit ExportTelemetry(const media::Composition& composition);

    // The payload for the picture at `outputTime`; empty where nothing shown carries telemetry.
    // Safe to call from several threads.
    std::vector<std::uint8_t> payloadAt(media::MediaTime outputTime) const;
    // The car's wall clock of that moment; invalid in a gap or without stamped files.
    QDateTime footageClockAt(media::MediaTime outputTime) const;
    // Both messages for the picture, those there are.
    media::UserDataMessages messagesAt(media::MediaTime outputTime) const;

private:
    using PayloadsPtr = std::shared_ptr<const FileTelemetryPayloads>;
    // Read once per file, on whichever thread first needs it.
    PayloadsPtr payloadsOf(const QString& path) const;

    CompositionSources sources_;
    mutable std::mutex mutex_;
    mutable std::map<QString, PayloadsPtr> files_;
};

// The export's per-picture user data for `composition`.
media::FrameUserData makeExportTelemetry(const media::Composition& composition);

} // namespace camdeck::telemetry
