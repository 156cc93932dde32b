// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/TimeZoneLookup.h"

#include <cmath>
#include <iterator>

namespace camdeck::telemetry {
namespace {

#include "zone-table.inc"

// The table is a quadtree: a 48 x 24 grid of cells over the globe, then 2 x 2 children per node,
// each entry a pair of characters. An entry at or above leafBase - zone count names a zone; one
// below is the distance to the node's children. The arithmetic is tz-lookup's, to the last bit.
constexpr int leafBase = 56 * 56;
constexpr int zoneCount = int(std::size(zoneNames));
constexpr int treeSize = int(sizeof zoneTree - 1);

int entryAt(int index) {
    if (index < 0 || index + 1 >= treeSize)
        return -1;
    return 56 * zoneTree[index] + zoneTree[index + 1] - 1995;
}

} // namespace

QByteArray timeZoneIdAt(double latitudeDeg, double longitudeDeg) {
    if (!(latitudeDeg >= -90 && latitudeDeg <= 90 && longitudeDeg >= -180 && longitudeDeg <= 180))
        return {};
    if (latitudeDeg >= 90)
        return "Etc/GMT";
    double x = 48 * (180 + longitudeDeg) / 360.00000000000006;
    double y = 24 * (90 - latitudeDeg) / 180.00000000000003;
    int column = int(x), row = int(y);
    int entry = entryAt(96 * row + 2 * column);
    int node = -1;
    // Each level halves the cell; a double has no more than 53 halvings in it.
    for (int depth = 0; entry >= 0 && entry + zoneCount < leafBase && depth < 64; ++depth) {
        node += entry + 1;
        y = std::fmod(2 * (y - row), 2.0);
        x = std::fmod(2 * (x - column), 2.0);
        row = int(y);
        column = int(x);
        entry = entryAt(8 * node + 4 * row + 2 * column + 2304);
    }
    const int zone = entry + zoneCount - leafBase;
    return zone >= 0 && zone < zoneCount ? QByteArray(zoneNames[zone]) : QByteArray();
}

} // namespace camdeck::telemetry
