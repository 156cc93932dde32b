// SPDX-License-Identifier: GPL-3.0-or-later
#include "make-footage/DriveTelemetry.h"

#include "make-footage/DriveScript.h"
#include "telemetry/SeiWriter.h"

#include <cstring>

extern "C" {
#include <libavcodec/packet.h>
}

namespace camdeck::footage {

void addDriveTelemetry(CameraFileSpec& recipe, double driveSeconds) {
    const std::int64_t firstFrame = recipe.firstFrameIndex;
    recipe.frameSei = [driveSeconds, firstFrame](int frameIndex, double seconds) {
        const auto message = telemetry::encodeTelemetryMessage(
            driveValuesAt(driveSeconds + seconds, std::uint64_t(firstFrame + frameIndex)));
        return telemetry::seiNalUnit(telemetry::telemetryPayload(message));
    };
}

bool withoutTelemetry(const DriveTelemetrySpec& drive, int minute, const QString& camera) {
    for (const auto& [listedMinute, listedCamera] : drive.without)
        if (listedMinute == minute && (listedCamera.isEmpty() || listedCamera == camera))
            return true;
    return false;
}

bool prependNalUnit(AVPacket* packet, std::span<const std::uint8_t> nalUnit) {
    static constexpr std::uint8_t startCode[] = {0, 0, 0, 1};
    const int added = int(sizeof startCode + nalUnit.size());
    const int oldSize = packet->size;
    if (av_packet_make_writable(packet) < 0 || av_grow_packet(packet, added) < 0)
        return false;
    std::memmove(packet->data + added, packet->data, std::size_t(oldSize));
    std::memcpy(packet->data, startCode, sizeof startCode);
    std::memcpy(packet->data + sizeof startCode, nalUnit.data(), nalUnit.size());
    return true;
}

} // namespace camdeck::footage
