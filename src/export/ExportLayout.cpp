// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportLayout.h"

#include <algorithm>

namespace camdeck {

namespace {

// Works out the canvas size of an export and the transform that puts each camera's picture on it.
// exportCanvasSize and exportLayerTransform both take the wide and row layouts from layoutCanvas,
// so they must be given the same arrangement, kind and back camera flag to agree. In the grid,
// classic pictures go through tileTransform and other sizes through fitTransform, both starting
// from tileOrigin. fittedInto works later, on a whole composition, and adds one more scale and
// offset to each layer.
struct TileOrigin {
    double x;
    double y;
};

// The 640 centres a 1280 wide tile on the 2560 wide canvas: (2560 - 1280) / 2. With six cameras
// the front tile keeps its cell whether or not there is a back camera.
TileOrigin tileOrigin(Camera camera, bool hasBackVideo, CameraArrangement arrangement) {
    // Without a back camera the front tile of the 2 x 2 canvas moves to the middle of the top row.
    if (arrangement == CameraArrangement::fourCameras && camera == Camera::front && !hasBackVideo)
        return {640, 0};
    const TileCell cell = cameraCell(camera, arrangement).value_or(TileCell{});
    return {double(cell.column * exportTileSize.width), double(cell.row * exportTileSize.height)};
}

// An unknown size counts as classic, which also keeps a zero width or height from reaching the
// division in fitTransform.
bool isClassicSize(media::VideoSize size) {
    const bool unknown = size.width <= 0 || size.height <= 0;
    return unknown || size == exportTileSize;
}

// The cameras of the row below the wide layout's front camera, and of the row layout, left to right:
// as a driver sees them, the left side, ahead, the right side, with the back camera in the middle of
// the lower row and at the end of the single one.
std::vector<Camera> rowCameras(ExportLayoutKind kind, CameraArrangement arrangement, bool hasBackVideo) {
    const bool six = arrangement == CameraArrangement::sixCameras;
    std::vector<Camera> cameras;
    if (kind == ExportLayoutKind::wide) {
        cameras = six ? std::vector<Camera>{Camera::leftPillar, Camera::left, Camera::back, Camera::right,
                                            Camera::rightPillar}
                      : std::vector<Camera>{Camera::left, Camera::back, Camera::right};
    } else {
        cameras = six ? std::vector<Camera>{Camera::left,        Camera::leftPillar, Camera::front,
                                            Camera::rightPillar, Camera::right,      Camera::back}
                      : std::vector<Camera>{Camera::left, Camera::front, Camera::right, Camera::back};
    }
    // The back camera is removed from the finished list, so its neighbours close up and no gap
    // stays in the row. The wide layout of four cameras is then left with two small tiles.
    if (!hasBackVideo)
        std::erase(cameras, Camera::back);
    return cameras;
}

} // namespace

QString exportLayoutName(ExportLayoutKind kind) {
    switch (kind) {
    case ExportLayoutKind::wide:
        return QStringLiteral("wide");
    case ExportLayoutKind::row:
        return QStringLiteral("row");
    case ExportLayoutKind::grid:
        break;
    }
    // The grid's name is returned after the switch, so a value outside the listed kinds also gets
    // a name.
    return QStringLiteral("grid");
}

std::optional<ExportLayoutKind> exportLayoutNamed(const QString& name) {
    // Names are compared with what exportLayoutName returns, so the words are kept in one place. A
    // new kind must join this list to be recognised.
    for (ExportLayoutKind kind : {ExportLayoutKind::grid, ExportLayoutKind::wide, ExportLayoutKind::row})
        if (exportLayoutName(kind) == name)
            return kind;
    return std::nullopt;
}

// Both callers deal with the grid themselves, because here it would be laid out as a single row.
LayoutCanvas layoutCanvas(ExportLayoutKind kind, CameraArrangement arrangement, bool hasBackVideo) {
    LayoutCanvas canvas;
    const double w = exportTileSize.width;
    const double h = exportTileSize.height;
    const std::vector<Camera> row = rowCameras(kind, arrangement, hasBackVideo);
    // The number of small tiles sets the whole canvas. Four cameras in the wide layout put three
    // tiles below, so the row is 3840 wide, the front picture is 3840 x 2880 and the canvas is
    // 3840 x 3840. The row layout of the same cameras has four tiles and measures 5120 x 960.
    const double rowWidth = w * double(row.size());
    double rowY = 0;
    if (kind == ExportLayoutKind::wide) {
        // The front camera at the whole width, in the tiles' own 4:3 shape.
        canvas.tiles.push_back({Camera::front, {0, 0, rowWidth, rowWidth * h / w}});
        rowY = rowWidth * h / w;
    }
    for (std::size_t i = 0; i < row.size(); ++i)
        canvas.tiles.push_back({row[i], {w * double(i), rowY, w, h}});
    canvas.size = {int(rowWidth), int(rowY + h)};
    return canvas;
}

media::VideoComposition fittedInto(media::VideoComposition video, media::VideoSize size) {
    const media::VideoSize from = video.renderSize;
    // Without two real sizes there is no scale to compute, so the composition goes back unchanged,
    // with its render size as it was.
    if (from.width <= 0 || from.height <= 0 || size.width <= 0 || size.height <= 0)
        return video;
    // The smaller ratio wins so that neither side overflows. For 2560 x 1920 into 1920 x 1080 the
    // ratios are 0.75 and 0.5625; the picture becomes 1440 x 1080, with x = 240 and y = 0.
    const double scale = std::min(double(size.width) / from.width, double(size.height) / from.height);
    const double x = (size.width - from.width * scale) / 2;
    const double y = (size.height - from.height * scale) / 2;
    // The scale comes first, so x and y are in pixels of the new output and are not scaled
    // themselves.
    const media::LayerTransform fit = media::LayerTransform::concat(
        media::LayerTransform::scale(scale, scale), media::LayerTransform::translation(x, y));
    // The fit is applied after each layer's own transform, so the layers keep their places
    // relative to one another.
    for (media::VideoCompositionInstruction& instruction : video.instructions)
        for (media::VideoCompositionLayerInstruction& layer : instruction.layerInstructions)
            layer.transform = media::LayerTransform::concat(layer.transform, fit);
    // The render size has to change together with the transforms, which now place their pictures
    // for the new output.
    video.renderSize = size;
    return video;
}

media::VideoSize exportCanvasSize(Camera exportCamera, CameraArrangement arrangement, ExportLayoutKind kind,
                                  bool hasBackVideo) {
    // A single camera has a fixed canvas; the layout kind and the arrangement play no part.
    if (exportCamera != Camera::all)
        return exportRenderSize;
    if (kind != ExportLayoutKind::grid)
        return layoutCanvas(kind, arrangement, hasBackVideo).size;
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
        // The translation comes first and is therefore enlarged as well: 1152 x 10/9 = 1280 and 72
        // x 10/9 = 80. Swapping the two would leave the picture at (1152, 72).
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

// Only the back camera is checked; whether pillar cameras belong in the picture is not decided
// here.
bool hasExportLayer(Camera camera, bool hasBackVideo) {
    return camera != Camera::back || hasBackVideo;
}

media::LayerTransform fitTransform(media::VideoSize source, double boxX, double boxY, double boxWidth,
                                   double boxHeight) {
    // Both sides of the source must be above zero. A 1920 x 1080 picture in a 1280 x 960 box has
    // ratios of 0.667 and 0.889, so it is drawn 1280 x 720 and sits 120 below the top of the box.
    const double scale = std::min(boxWidth / source.width, boxHeight / source.height);
    const double x = boxX + (boxWidth - source.width * scale) / 2;
    const double y = boxY + (boxHeight - source.height * scale) / 2;
    return media::LayerTransform::concat(media::LayerTransform::scale(scale, scale),
                                         media::LayerTransform::translation(x, y));
}

media::LayerTransform exportLayerTransform(Camera camera, Camera exportCamera, bool hasBackVideo,
                                           BackCameraVersion backCameraVersion, media::VideoSize sourceSize,
                                           CameraArrangement arrangement, ExportLayoutKind kind) {
    const bool classic = isClassicSize(sourceSize);
    if (exportCamera == Camera::all && kind != ExportLayoutKind::grid) {
        // An unknown size is replaced by the tile size, since fitTransform divides by it.
        const media::VideoSize picture = classic ? exportTileSize : sourceSize;
        for (const CameraTile& tile : layoutCanvas(kind, arrangement, hasBackVideo).tiles)
            if (tile.camera == camera)
                return fitTransform(picture, tile.box.x, tile.box.y, tile.box.width, tile.box.height);
        // A box without width or height gives a scale of 0, which shrinks the picture to a point.
        // This happens to the back camera without back video and to pillar cameras in a
        // four-camera layout.
        return fitTransform(picture, 0, 0, 0, 0); // not in the layout: nothing visible
    }
    // In an export of all cameras the exported camera is `all`, so a real camera does not match
    // here and goes on to its grid tile.
    if (camera == exportCamera) {
        return classic ? singleCameraTransform()
                       : fitTransform(sourceSize, 0, 0, exportRenderSize.width, exportRenderSize.height);
    }
    if (classic) {
        return tileTransform(camera, hasBackVideo, backCameraVersion, arrangement);
    }
    // Pictures of other sizes are fitted into the plain grid tile, so the 10/9 enlargement of the
    // old back camera does not apply to them.
    const TileOrigin origin = tileOrigin(camera, hasBackVideo, arrangement);
    return fitTransform(sourceSize, origin.x, origin.y, exportTileSize.width, exportTileSize.height);
}

} // namespace camdeck
