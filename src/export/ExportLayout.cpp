// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportLayout.h"

#include <algorithm>

namespace camdeck {

namespace {

struct TileOrigin {
    double x;
    double y;
};

TileOrigin tileOrigin(Camera camera, bool hasBackVideo, CameraArrangement arrangement) {
    // Without a back camera the front tile of the 2 x 2 canvas moves to the middle of the top row.
    if (arrangement == CameraArrangement::fourCameras && camera == Camera::front && !hasBackVideo)
        return {640, 0};
    const TileCell cell = cameraCell(camera, arrangement).value_or(TileCell{});
    return {double(cell.column * exportTileSize.width), double(cell.row * exportTileSize.height)};
}

bool isClassicSize(media::VideoSize size) {
    const bool unknown = size.width <= 0 || size.height <= 0;
    return unknown || size == exportTileSize;
}

} // namespace

media::VideoSize exportCanvasSize(Camera exportCamera, CameraArrangement arrangement) {
    if (exportCamera != Camera::all)
        return exportRenderSize;
    const TileGrid grid = tileGrid(arrangement);
    return {grid.columns * exportTileSize.width, grid.rows * exportTileSize.height};
}

media::LayerTransform tileTransform(Camera camera, bool hasBackVideo, BackCameraVersion backCameraVersion,
                                    CameraArrangement arrangement) {
    // Only the old Model S has this back camera, and it has no pillar cameras.
    if (camera == Camera::back && backCameraVersion == BackCameraVersion::oldModelS &&
        arrangement == CameraArrangement::fourCameras) {
        // The old back camera's picture has a border; enlarged by 10/9 its origin lands at (1280, 80).
        const double scale = 10.0 / 9.0;
        return media::LayerTransform::concat(media::LayerTransform::translation(1152, 72),
                                             media::LayerTransform::scale(scale, scale));
    }
    const TileOrigin origin = tileOrigin(camera, hasBackVideo, arrangement);
    return media::LayerTransform::concat(media::LayerTransform::translation(origin.x, origin.y),
                                         media::LayerTransform::scale(1, 1));
}

media::LayerTransform singleCameraTransform() {
    return media::LayerTransform::concat(media::LayerTransform::translation(0, 0),
                                         media::LayerTransform::scale(2, 2));
}

bool hasExportLayer(Camera camera, bool hasBackVideo) {
    return camera != Camera::back || hasBackVideo;
}

media::LayerTransform fitTransform(media::VideoSize source, double boxX, double boxY, double boxWidth,
                                   double boxHeight) {
    const double scale = std::min(boxWidth / source.width, boxHeight / source.height);
    const double x = boxX + (boxWidth - source.width * scale) / 2;
    const double y = boxY + (boxHeight - source.height * scale) / 2;
    return media::LayerTransform::concat(media::LayerTransform::scale(scale, scale),
                                         media::LayerTransform::translation(x, y));
}

media::LayerTransform exportLayerTransform(Camera camera, Camera exportCamera, bool hasBackVideo,
                                           BackCameraVersion backCameraVersion, media::VideoSize sourceSize,
                                           CameraArrangement arrangement) {
    const bool classic = isClassicSize(sourceSize);
    if (camera == exportCamera) {
        return classic ? singleCameraTransform()
                       : fitTransform(sourceSize, 0, 0, exportRenderSize.width, exportRenderSize.height);
    }
    if (classic) {
        return tileTransform(camera, hasBackVideo, backCameraVersion, arrangement);
    }
    const TileOrigin origin = tileOrigin(camera, hasBackVideo, arrangement);
    return fitTransform(sourceSize, origin.x, origin.y, exportTileSize.width, exportTileSize.height);
}

} // namespace camdeck
