#include "library/Camera.h"

namespace camdeck {

std::optional<Camera> cameraFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue >= static_cast<int>(allCameras.size()))
        return std::nullopt;
    return static_cast<Camera>(rawValue);
}

QString cameraSuffix(Camera camera) {
    switch (camera) {
    case Camera::front:
        return QStringLiteral("-front.mp4");
    case Camera::left:
        return QStringLiteral("-left_repeater.mp4");
    case Camera::right:
        return QStringLiteral("-right_repeater.mp4");
    case Camera::back:
        return QStringLiteral("-back.mp4");
    case Camera::all:
        break;
    }
    return {};
}

} // namespace camdeck
