// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/CameraArrangement.h"

namespace camdeck {

namespace {

// Gives each camera its column and row through one switch per arrangement, with cameraCell
// choosing the switch. The result fits only the grid of the same arrangement: the right camera is
// in column 1 of row 1 or column 2 of row 1 depending on it.
std::optional<TileCell> fourCameraCell(Camera camera) {
    switch (camera) {
    case Camera::front:
        return TileCell{0, 0};
    case Camera::back:
        return TileCell{1, 0};
    case Camera::right:
        return TileCell{0, 1};
    case Camera::left:
        return TileCell{1, 1};
    default:
        return std::nullopt;
    }
}

std::optional<TileCell> sixCameraCell(Camera camera) {
    switch (camera) {
    case Camera::leftPillar:
        return TileCell{0, 0};
    case Camera::front:
        return TileCell{1, 0};
    case Camera::rightPillar:
        return TileCell{2, 0};
    case Camera::left:
        return TileCell{0, 1};
    case Camera::back:
        return TileCell{1, 1};
    case Camera::right:
        return TileCell{2, 1};
    // Named instead of using a default, so a compiler that checks enum switches can point out a
    // new camera without a cell.
    case Camera::all:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<TileCell> cameraCell(Camera camera, CameraArrangement arrangement) {
    return arrangement == CameraArrangement::sixCameras ? sixCameraCell(camera) : fourCameraCell(camera);
}

} // namespace camdeck
