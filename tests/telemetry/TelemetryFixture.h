// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small TeslaCam folder made once per test binary: a saved event of three 2-second minutes of the
// scripted drive (from 30 s into it), in which minute 1 carries no telemetry at all and minute 2 none
// in its front file (its other cameras do); and a saved event without telemetry.

#include "make-footage/FootageMaker.h"

#include <QTemporaryDir>
#include <memory>

namespace camdeck::telemetry::testing {

inline constexpr double minuteSeconds = 2.0;
inline constexpr double driveStart = 30.0;
inline constexpr int framesPerMinute = 72; // 2 s at 36 frames per second

struct TelemetryFootage {
    QTemporaryDir dir;
    footage::TreeResult tree;
    QString driveFolder() const { return tree.eventFolders[0]; }
    QString quietFolder() const { return tree.eventFolders[1]; }
};

inline const TelemetryFootage& telemetryFootage() {
    static const std::unique_ptr<TelemetryFootage> made = [] {
        auto result = std::make_unique<TelemetryFootage>();
        footage::TreeRecipe recipe;
        recipe.root = result->dir.path();
        recipe.width = 160;
        recipe.height = 120;
        footage::EventRecipe drive;
        drive.recording.start = QDateTime(QDate(2024, 5, 11), QTime(12, 3, 27));
        drive.recording.minutes = 3;
        drive.recording.minuteSeconds = minuteSeconds;
        drive.recording.lastMinuteSeconds = minuteSeconds;
        drive.recording.telemetry =
            footage::DriveTelemetryRecipe{driveStart, {{1, QString()}, {2, footage::kFrontCamera}}};
        footage::EventRecipe quiet;
        quiet.recording.start = QDateTime(QDate(2024, 5, 12), QTime(9, 0, 0));
        quiet.recording.minuteSeconds = minuteSeconds;
        quiet.recording.lastMinuteSeconds = minuteSeconds;
        recipe.events = {drive, quiet};
        result->tree = footage::buildTeslaCamTree(recipe);
        return result;
    }();
    return *made;
}

} // namespace camdeck::telemetry::testing
