// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/TileLayout.h"

namespace camdeck {

// Computes where each camera's picture goes in the player area. playerViewFrames decides per
// camera between hidden, full area and tile; for a tile it goes through tileFrame, which looks up
// the camera's cell, to cellTile, which fits a 4:3 rectangle into that cell.
TileFrame cellTile(TileCell cell, TileGrid grid, QSizeF area) {
    // Halving is exact in floating point, so two columns and rows give the classic quadrant numbers
    // to the last bit.
    const double cellWidth = area.width() / grid.columns;
    const double cellHeight = area.height() / grid.rows;

    double tileWidth = 0, tileHeight = 0, horizontalPadding = 0, verticalPadding = 0;
    // A cell wider than 4:3 is limited by its height: 800 × 450 gives a 600 × 450 tile with 100 at
    // each side. Otherwise the width limits: 400 × 450 gives 400 × 300 with 75 above and below.
    // The height test comes first to avoid dividing by zero.
    if (cellHeight > 0 && cellWidth / cellHeight > 4.0 / 3.0) {
        tileHeight = cellHeight;
        tileWidth = (cellHeight * 4) / 3;
        horizontalPadding = (cellWidth - tileWidth) * 0.5;
    } else {
        tileWidth = cellWidth;
        tileHeight = cellWidth * 3 * 0.25;
        verticalPadding = (cellHeight - tileHeight) * 0.5;
    }
    const QPointF cellOrigin(cell.column * cellWidth, cell.row * cellHeight);
    const QPointF origin = cellOrigin + QPointF(horizontalPadding, verticalPadding);
    return {QRectF(origin, QSizeF(tileWidth, tileHeight)), QSizeF(horizontalPadding, verticalPadding)};
}

std::optional<TileFrame> tileFrame(Camera camera, QSizeF area, CameraArrangement arrangement) {
    const std::optional<TileCell> cell = cameraCell(camera, arrangement);
    if (!cell)
        return std::nullopt;
    return cellTile(*cell, tileGrid(arrangement), area);
}

std::map<Camera, std::optional<QRectF>> playerViewFrames(Camera shown, QSizeF area,
                                                         CameraArrangement arrangement) {
    std::map<Camera, std::optional<QRectF>> frames;
    for (const Camera camera : realCameras) {
        if (shown != Camera::all && camera != shown) {
            // Hidden cameras still get an entry, an empty one, so the map has a key for each of
            // realCameras.
            frames[camera] = std::nullopt;
        } else if (camera == shown) {
            // A single shown camera gets the whole area, without the 4:3 fitting or padding of the
            // tiles.
            frames[camera] = QRectF(QPointF(0, 0), area);
        } else {
            const std::optional<TileFrame> tile = tileFrame(camera, area, arrangement);
            frames[camera] = tile ? std::optional<QRectF>(tile->frame) : std::nullopt;
        }
    }
    return frames;
}

} // namespace camdeck
