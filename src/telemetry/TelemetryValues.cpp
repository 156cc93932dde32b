// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/TelemetryValues.h"

#include <cmath>

namespace camdeck::telemetry {

// Decides whether a frame's position can be used and spells the enum values as fixed names. The
// name switches have no default branch, so a number without an enumerator falls through to the
// return after them.
bool TelemetryValues::hasCoordinates() const {
    if (!std::isfinite(latitudeDeg) || !std::isfinite(longitudeDeg))
        return false;
    if (std::abs(latitudeDeg) > 90 || std::abs(longitudeDeg) > 180)
        return false;
    // Only both zero together means no position: latitude 0 with longitude 9.5 is a valid point on
    // the equator.
    return latitudeDeg != 0 || longitudeDeg != 0;
}

QString gearName(Gear gear) {
    switch (gear) {
    case Gear::park:
        return QStringLiteral("GEAR_PARK");
    case Gear::drive:
        return QStringLiteral("GEAR_DRIVE");
    case Gear::reverse:
        return QStringLiteral("GEAR_REVERSE");
    case Gear::neutral:
        return QStringLiteral("GEAR_NEUTRAL");
    }
    // A gear value of 7, for example, comes out as "7".
    return QString::number(int(gear));
}

QString autopilotStateName(AutopilotState state) {
    switch (state) {
    case AutopilotState::none:
        return QStringLiteral("NONE");
    case AutopilotState::selfDriving:
        return QStringLiteral("SELF_DRIVING");
    case AutopilotState::autosteer:
        return QStringLiteral("AUTOSTEER");
    case AutopilotState::tacc:
        return QStringLiteral("TACC");
    }
    return QString::number(int(state));
}

} // namespace camdeck::telemetry
