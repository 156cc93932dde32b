// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a video's cameras are arranged side by side, in the player area and on the export canvas alike:
// the classic four in 2 x 2 (front and back on top, the right repeater bottom left and the left
// repeater bottom right), six with the pillar cameras in 3 x 2 (left pillar, front, right pillar on
// top; left repeater, back, right repeater below).

#include "library/Camera.h"

#include <optional>

namespace camdeck {

enum class CameraArrangement { fourCameras, sixCameras };

struct TileCell {
    int column = 0;
    int row = 0; // 0 is the top row
    bool operator==(const TileCell&) const = default;
};

struct TileGrid {
    int columns = 2;
    int rows = 2;
};

// Six cameras when the video has pillar camera files, else the classic four.
constexpr CameraArrangement cameraArrangement(bool hasPillarVideo) {
    return hasPillarVideo ? CameraArrangement::sixCameras : CameraArrangement::fourCameras;
}

constexpr TileGrid tileGrid(CameraArrangement arrangement) {
    return arrangement == CameraArrangement::sixCameras ? TileGrid{3, 2} : TileGrid{2, 2};
}

// The camera's cell; none for `all` and for a pillar camera in the four-camera arrangement.
std::optional<TileCell> cameraCell(Camera camera, CameraArrangement arrangement);

} // namespace camdeck
