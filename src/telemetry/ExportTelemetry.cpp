// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/ExportTelemetry.h"

#include "telemetry/FootageClock.h"
#include "telemetry/StampZone.h"

#include <cmath>

namespace camdeck::telemetry {

// Builds the messages for an exported picture by asking the composition's sources which files are
// shown at that moment and where in each. messagesAt() combines two independent lookups, so
// telemetry may come from one track and the clock from another. Payloads are read lazily and kept
// in a map shared by all callers under a mutex.
ExportTelemetry::ExportTelemetry(const media::Composition& composition) : sources_(composition) {}

ExportTelemetry::PayloadsPtr ExportTelemetry::payloadsOf(const QString& path) const {
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = files_.find(path); it != files_.end())
            return it->second;
    }
    // The file is read without the lock, so a slow read does not hold up lookups of files already
    // kept.
    auto payloads =
        std::make_shared<const FileTelemetryPayloads>(readFileTelemetryPayloads(path.toStdString()));
    const std::lock_guard lock(mutex_);
    // Two threads may both have read the same file; emplace keeps the first result, and both
    // return that one.
    return files_.emplace(path, std::move(payloads)).first->second;
}

std::vector<std::uint8_t> ExportTelemetry::payloadAt(media::MediaTime outputTime) const {
    for (const CompositionSource& source : sources_.at(outputTime)) {
        const PayloadsPtr payloads = payloadsOf(source.path);
        // The choice is made per file, not per picture: a picture without a payload in a file that
        // has telemetry gives an empty result, not the next track's.
        if (!payloads->hasTelemetry)
            continue;
        const std::span<const std::uint8_t> payload = payloads->payloadAt(source.fileTime);
        return {payload.begin(), payload.end()};
    }
    return {};
}

QDateTime ExportTelemetry::footageClockAt(media::MediaTime outputTime) const {
    for (const CompositionSource& source : sources_.at(outputTime)) {
        const QDateTime stamp = wallClockStampOf(source.path);
        // A source time of 2.5 s moves the file's stamp on by 2500 ms.
        if (stamp.isValid())
            return stamp.addMSecs(std::llround(source.fileTime.seconds() * 1000.0));
    }
    return {};
}

media::UserDataMessages ExportTelemetry::messagesAt(media::MediaTime outputTime) const {
    media::UserDataMessages messages;
    if (std::vector<std::uint8_t> payload = payloadAt(outputTime); !payload.empty())
        messages.push_back(std::move(payload));
    if (std::vector<std::uint8_t> clock = footageClockPayload(footageClockAt(outputTime)); !clock.empty())
        messages.push_back(std::move(clock));
    return messages;
}

media::FrameUserData makeExportTelemetry(const media::Composition& composition) {
    // Shared ownership keeps the object alive with the returned function, and copies of that
    // function use the same kept files.
    auto telemetry = std::make_shared<const ExportTelemetry>(composition);
    // The moment shown, not the movie time: a timelapse or a joined span carries the footage's own.
    return [telemetry](const media::OutputFrameMoment& moment) {
        return telemetry->messagesAt(moment.compositionTime);
    };
}

} // namespace camdeck::telemetry
