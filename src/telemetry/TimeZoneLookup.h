// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time zone at a position on the globe, from a table compiled in (data/time-zones, made from
// npm's tz-lookup, whose borders are good to a few kilometres), so no network is needed.

#include <QByteArray>

namespace camdeck::telemetry {

// The IANA name of the zone at the position (an Etc/GMT zone at sea); empty for coordinates that
// are not on the globe.
QByteArray timeZoneIdAt(double latitudeDeg, double longitudeDeg);

} // namespace camdeck::telemetry
