// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Telemetry in generated camera files: each picture's packet gets an SEI NAL unit in front of it
// carrying the scripted drive's values (DriveScript.h) at that frame's time, written exactly as the
// car writes it.

#include "make-footage/CameraFile.h"

#include <QString>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace camdeck::footage {

struct DriveTelemetryRecipe {
    double driveStartSeconds = 0; // drive time of the recording's first frame
    // Minutes (0-based) and cameras whose files carry none; an empty camera name stands for all.
    std::vector<std::pair<int, QString>> without;
};

// Makes the recipe carry the drive's values: `driveSeconds` is the drive time of its first frame.
void addDriveTelemetry(CameraFileRecipe& recipe, double driveSeconds);

// Whether this minute's file of `camera` is listed as carrying none.
bool withoutTelemetry(const DriveTelemetryRecipe& drive, int minute, const QString& camera);

} // namespace camdeck::footage
