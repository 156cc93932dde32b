// SPDX-License-Identifier: GPL-3.0-or-later
#include "make-footage/DriveTelemetry.h"

#include "make-footage/DriveScript.h"
#include "telemetry/SeiWriter.h"

namespace camdeck::footage {

void addDriveTelemetry(CameraFileRecipe& recipe, double driveSeconds) {
    // Copied so that the callback holds no reference to the recipe. Set firstFrameIndex before
    // this call; later changes to it don't reach the callback.
    const std::int64_t firstFrame = recipe.firstFrameIndex;
    // Replaces any callback already set. With driveSeconds 60 and firstFrame 2160, frame 36 at 1 s
    // gets drive time 61 and sequence number 2196.
    recipe.frameSei = [driveSeconds, firstFrame](int frameIndex, double seconds) {
        const auto message = telemetry::encodeTelemetryMessage(
            driveValuesAt(driveSeconds + seconds, std::uint64_t(firstFrame + frameIndex)));
        return telemetry::seiNalUnit(telemetry::telemetryPayload(message));
    };
}

bool withoutTelemetry(const DriveTelemetryRecipe& drive, int minute, const QString& camera) {
    for (const auto& [listedMinute, listedCamera] : drive.without)
        if (listedMinute == minute && (listedCamera.isEmpty() || listedCamera == camera))
            return true;
    return false;
}

} // namespace camdeck::footage
