// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/ExportTelemetry.h"

namespace camdeck::telemetry {

ExportTelemetry::ExportTelemetry(const media::Composition& composition) : sources_(composition) {}

ExportTelemetry::PayloadsPtr ExportTelemetry::payloadsOf(const QString& path) const {
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = files_.find(path); it != files_.end())
            return it->second;
    }
    auto payloads =
        std::make_shared<const FileTelemetryPayloads>(readFileTelemetryPayloads(path.toStdString()));
    const std::lock_guard lock(mutex_);
    return files_.emplace(path, std::move(payloads)).first->second;
}

std::vector<std::uint8_t> ExportTelemetry::payloadAt(media::MediaTime outputTime) const {
    for (const CompositionSource& source : sources_.at(outputTime)) {
        const PayloadsPtr payloads = payloadsOf(source.path);
        if (!payloads->hasTelemetry)
            continue;
        const std::span<const std::uint8_t> payload = payloads->payloadAt(source.fileTime);
        return {payload.begin(), payload.end()};
    }
    return {};
}

media::FrameUserData makeExportTelemetry(const media::Composition& composition) {
    auto telemetry = std::make_shared<const ExportTelemetry>(composition);
    // The moment shown, not the movie time: a timelapse or a joined span carries the footage's own.
    return [telemetry](const media::OutputFrameMoment& moment) {
        return telemetry->payloadAt(moment.compositionTime);
    };
}

} // namespace camdeck::telemetry
