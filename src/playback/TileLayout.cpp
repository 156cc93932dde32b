#include "playback/TileLayout.h"

namespace camdeck {

TileFrame tileFrame(Camera camera, QSizeF area) {
    const double width = area.width();
    const double height = area.height();
    const double halfW = width * 0.5;
    const double halfH = height * 0.5;

    double tileWidth = 0, tileHeight = 0, horizontalPadding = 0, verticalPadding = 0;
    if (height > 0 && width / height > 4.0 / 3.0) {
        tileHeight = halfH;
        tileWidth = (height * 0.5 * 4) / 3;
        horizontalPadding = (halfW - tileWidth) * 0.5;
    } else {
        tileWidth = halfW;
        tileHeight = width * 0.5 * 3 * 0.25;
        verticalPadding = (halfH - tileHeight) * 0.5;
    }

    QPointF quadrant;
    switch (camera) {
    case Camera::back:
        quadrant = {halfW, halfH};
        break;
    case Camera::right:
        quadrant = {0, 0};
        break;
    case Camera::left:
        quadrant = {halfW, 0};
        break;
    case Camera::front:
    case Camera::all:
        quadrant = {0, halfH};
        break;
    }
    const QPointF origin = quadrant + QPointF(horizontalPadding, verticalPadding);
    return {QRectF(origin, QSizeF(tileWidth, tileHeight)), QSizeF(horizontalPadding, verticalPadding)};
}

std::map<Camera, std::optional<QRectF>> playerViewFrames(Camera shown, QSizeF area) {
    std::map<Camera, std::optional<QRectF>> frames;
    for (const Camera camera : realCameras) {
        if (shown != Camera::all && camera != shown)
            frames[camera] = std::nullopt;
        else if (camera == shown)
            frames[camera] = QRectF(QPointF(0, 0), area);
        else
            frames[camera] = tileFrame(camera, area).frame;
    }
    return frames;
}

QRectF toWidgetRect(const QRectF& rect, double areaHeight) {
    return {rect.x(), areaHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

} // namespace camdeck
