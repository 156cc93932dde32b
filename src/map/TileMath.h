// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Web-Mercator arithmetic of OpenStreetMap's raster tiles (256 x 256 pixels, zoom 0 = one tile for
// the world): where a coordinate lies in pixels, which zoom shows a span, which tiles cover a view.

#include <QPointF>
#include <QSize>
#include <QString>
#include <vector>

namespace camdeck {

inline constexpr int tileSize = 256;
inline constexpr int maxTileZoom = 19;

struct TileKey {
    int zoom = 0, x = 0, y = 0;
    bool operator==(const TileKey&) const = default;
};
size_t qHash(const TileKey& key, size_t seed = 0);

// Pixel position at a zoom, origin at the top left of the world (latitude clamped to the map's range).
QPointF worldPixel(double latitude, double longitude, int zoom);

// The largest zoom at which `metres` north-south still fit into `viewPixels` at that latitude.
int zoomForSpan(double latitude, double metres, int viewPixels);

struct PlacedTile {
    TileKey key;     // x wrapped around the world
    QPointF topLeft; // in view pixels
};
// The tiles that cover a view of `viewSize` centred on the coordinate.
std::vector<PlacedTile> visibleTiles(double latitude, double longitude, int zoom, QSize viewSize);

// The template with {z}, {x} and {y} replaced.
QString tileUrl(const QString& urlTemplate, const TileKey& key);

} // namespace camdeck
