// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/TileMath.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace camdeck {

namespace {
// Projects coordinates onto a square Web-Mercator world whose side doubles with each zoom, picks
// the zoom for a span, and lists and addresses the tiles that cover a view. Latitudes are clamped
// to one shared limit, because the projection runs to infinity at the poles.
constexpr double maxLatitude = 85.05112878;
constexpr double metresPerPixelAtZoom0 = 156543.03392; // at the equator
} // namespace

size_t qHash(const TileKey& key, size_t seed) {
    return qHashMulti(seed, key.zoom, key.x, key.y);
}

QPointF worldPixel(double latitude, double longitude, int zoom) {
    const double lat = std::clamp(latitude, -maxLatitude, maxLatitude) * std::numbers::pi / 180.0;
    const double worldSize = tileSize * std::ldexp(1.0, zoom);
    const double x = (longitude + 180.0) / 360.0 * worldSize;
    const double y =
        (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / std::numbers::pi) / 2.0 * worldSize;
    return {x, y};
}

int zoomForSpan(double latitude, double metres, int viewPixels) {
    if (metres <= 0 || viewPixels <= 0)
        return maxTileZoom;
    const double lat = std::clamp(latitude, -maxLatitude, maxLatitude) * std::numbers::pi / 180.0;
    // For 1000 m in 300 pixels at 48° this is about 14.9. Rounding down gives 14, where the span
    // takes some 156 pixels; rounding up would make it too large for the view.
    const double zoom = std::log2(metresPerPixelAtZoom0 * std::cos(lat) * viewPixels / metres);
    return std::clamp(int(std::floor(zoom)), 0, maxTileZoom);
}

std::vector<PlacedTile> visibleTiles(double latitude, double longitude, int zoom, QSize viewSize) {
    const QPointF centre = worldPixel(latitude, longitude, zoom);
    const QPointF origin = centre - QPointF(viewSize.width() / 2.0, viewSize.height() / 2.0);
    const int tilesPerSide = 1 << zoom;
    const int firstX = int(std::floor(origin.x() / tileSize));
    const int firstY = int(std::floor(origin.y() / tileSize));
    const int lastX = int(std::floor((origin.x() + viewSize.width()) / tileSize));
    const int lastY = int(std::floor((origin.y() + viewSize.height()) / tileSize));
    std::vector<PlacedTile> tiles;
    for (int ty = firstY; ty <= lastY; ++ty) {
        // The world does not repeat to the north or south, so these rows stay empty.
        if (ty < 0 || ty >= tilesPerSide)
            continue;
        for (int tx = firstX; tx <= lastX; ++tx) {
            // The remainder of a negative number is negative in C++, hence the second step: at
            // zoom 2, column -1 becomes 3. The position below uses the unwrapped column, so the
            // world repeats sideways.
            const int wrapped = ((tx % tilesPerSide) + tilesPerSide) % tilesPerSide;
            tiles.push_back({{zoom, wrapped, ty}, QPointF(tx * tileSize, ty * tileSize) - origin});
        }
    }
    return tiles;
}

QString tileUrl(const QString& urlTemplate, const TileKey& key) {
    QString url = urlTemplate;
    url.replace(QLatin1String("{z}"), QString::number(key.zoom));
    url.replace(QLatin1String("{x}"), QString::number(key.x));
    url.replace(QLatin1String("{y}"), QString::number(key.y));
    return url;
}

} // namespace camdeck
