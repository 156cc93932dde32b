// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/Camera.h"

namespace camdeck {

std::optional<Camera> cameraFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue >= static_cast<int>(allCameras.size()))
        return std::nullopt;
    return static_cast<Camera>(rawValue);
}

QString cameraFileName(Camera camera) {
    switch (camera) {
    case Camera::front:
        return QStringLiteral("front");
    case Camera::left:
        return QStringLiteral("left_repeater");
    case Camera::right:
        return QStringLiteral("right_repeater");
    case Camera::back:
        return QStringLiteral("back");
    case Camera::leftPillar:
        return QStringLiteral("left_pillar");
    case Camera::rightPillar:
        return QStringLiteral("right_pillar");
    case Camera::all:
        break;
    }
    return {};
}

QString cameraSuffix(Camera camera) {
    if (camera == Camera::all)
        return {};
    return u'-' + cameraFileName(camera) + QStringLiteral(".mp4");
}

std::optional<Camera> cameraOfFileName(QStringView name) {
    for (const Camera camera : realCameras)
        if (name == cameraFileName(camera))
            return camera;
    return std::nullopt;
}

} // namespace camdeck
