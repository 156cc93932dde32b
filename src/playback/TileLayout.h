#pragma once
// Where the camera views sit in the player area. Frames are computed with the origin at the bottom
// left and y growing upward, so the numbers match the layout rule as it is usually stated; toWidgetRect
// turns one into Qt's top-left coordinates.

#include "library/Camera.h"

#include <QRectF>
#include <QSizeF>
#include <map>
#include <optional>

namespace camdeck {

struct TileFrame {
    QRectF frame;   // bottom-left origin, inside the enclosing view
    QSizeF padding; // width = horizontal padding, height = vertical padding
};

// The 4:3 tile of `camera` (a real camera), centred in its quadrant of an area of `area` size:
// front top left, back top right, right repeater bottom left, left repeater bottom right.
TileFrame tileFrame(Camera camera, QSizeF area);

// The frames of the four views when `shown` fills the area (`all`: the 2 x 2 tiles). A camera that is
// hidden has no frame.
std::map<Camera, std::optional<QRectF>> playerViewFrames(Camera shown, QSizeF area);

// A bottom-left-origin rectangle inside an area `areaHeight` high, in top-left coordinates.
QRectF toWidgetRect(const QRectF& bottomLeftRect, double areaHeight);

} // namespace camdeck
