// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the camera views sit in the player area, in its widget coordinates (origin top left, y
// downward).

#include "library/CameraArrangement.h"

#include <QRectF>
#include <QSizeF>
#include <map>
#include <optional>

namespace camdeck {

struct TileFrame {
    QRectF frame;   // inside the enclosing view
    QSizeF padding; // width = horizontal padding, height = vertical padding
};

// The tile rule: the largest 4:3 rectangle of the grid cell `cell`, centred in it, when an area of
// `area` size is cut into `grid` equal cells.
TileFrame cellTile(TileCell cell, TileGrid grid, QSizeF area);

// The tile of `camera` in `arrangement`; none for a camera without a cell there.
std::optional<TileFrame> tileFrame(Camera camera, QSizeF area,
                                   CameraArrangement arrangement = CameraArrangement::fourCameras);

// The frames of the six views when `shown` fills the area (`all`: the tiles of the arrangement). A
// camera that is hidden has no frame.
std::map<Camera, std::optional<QRectF>>
playerViewFrames(Camera shown, QSizeF area, CameraArrangement arrangement = CameraArrangement::fourCameras);

} // namespace camdeck
