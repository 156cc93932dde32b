#include "export/ExportLayout.h"

#include <algorithm>

namespace camdeck {

namespace {

struct TileOrigin {
    double x;
    double y;
};

TileOrigin tileOrigin(Camera camera, bool hasBackVideo) {
    switch (camera) {
    case Camera::front:
        return hasBackVideo ? TileOrigin{0, 0} : TileOrigin{640, 0};
    case Camera::left:
        return {1280, 960};
    case Camera::right:
        return {0, 960};
    case Camera::back:
    case Camera::all:
        break;
    }
    return {1280, 0};
}

bool isClassicSize(media::VideoSize size) {
    const bool unknown = size.width <= 0 || size.height <= 0;
    return unknown || size == exportTileSize;
}

} // namespace

media::LayerTransform tileTransform(Camera camera, bool hasBackVideo, BackCameraVersion backCameraVersion) {
    if (camera == Camera::back && backCameraVersion == BackCameraVersion::oldModelS) {
        // The old back camera's picture has a border; enlarged by 10/9 its origin lands at (1280, 80).
        const double scale = 10.0 / 9.0;
        return media::LayerTransform::concat(media::LayerTransform::translation(1152, 72),
                                             media::LayerTransform::scale(scale, scale));
    }
    const TileOrigin origin = tileOrigin(camera, hasBackVideo);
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
                                           BackCameraVersion backCameraVersion, media::VideoSize sourceSize) {
    const bool classic = isClassicSize(sourceSize);
    if (camera == exportCamera) {
        return classic ? singleCameraTransform()
                       : fitTransform(sourceSize, 0, 0, exportRenderSize.width, exportRenderSize.height);
    }
    if (classic) {
        return tileTransform(camera, hasBackVideo, backCameraVersion);
    }
    const TileOrigin origin = tileOrigin(camera, hasBackVideo);
    return fitTransform(sourceSize, origin.x, origin.y, exportTileSize.width, exportTileSize.height);
}

} // namespace camdeck
