// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The car's cameras and the suffix each one's file carries after the minute's stamp.

#include <QString>
#include <array>
#include <optional>

namespace camdeck {

// The raw values of the first five cases are stored in settings and passed by callers: new cameras
// only ever get new values.
enum class Camera : int {
    front = 0,
    left = 1,
    right = 2,
    back = 3,
    all = 4,
    leftPillar = 5,
    rightPillar = 6,
};

// Every case in raw-value order; `all` stands for every camera of the video together.
inline constexpr std::array<Camera, 7> allCameras{Camera::front,      Camera::left, Camera::right,
                                                  Camera::back,       Camera::all,  Camera::leftPillar,
                                                  Camera::rightPillar};
// The cameras that record a file of their own: the one list every operation over a video's camera
// files walks. Newer cars add the two B-pillar cameras to the classic four.
inline constexpr std::array<Camera, 6> realCameras{Camera::front, Camera::left,       Camera::right,
                                                   Camera::back,  Camera::leftPillar, Camera::rightPillar};
// The classic four, as every car records them.
inline constexpr std::array<Camera, 4> classicCameras{Camera::front, Camera::left, Camera::right,
                                                      Camera::back};

// Raw values 0 to 6 name a case; anything else names none.
std::optional<Camera> cameraFromRawValue(int rawValue);
constexpr int rawValue(Camera camera) {
    return static_cast<int>(camera);
}

constexpr bool isPillar(Camera camera) {
    return camera == Camera::leftPillar || camera == Camera::rightPillar;
}

// "-front.mp4", "-left_repeater.mp4", "-right_repeater.mp4", "-back.mp4", "-left_pillar.mp4",
// "-right_pillar.mp4"; empty for `all`.
QString cameraSuffix(Camera camera);

// The camera's part of its file name: "front", "left_repeater", "right_repeater", "back",
// "left_pillar", "right_pillar"; empty for `all`.
QString cameraFileName(Camera camera);

// The camera whose file name part is `name` (as cameraFileName gives it); none for anything else.
std::optional<Camera> cameraOfFileName(QStringView name);

// The camera's short name, as the window's views and the command line call it: "front", "left",
// "right", "back", "left_pillar", "right_pillar"; "all" for `all`.
QString cameraName(Camera camera);

// The camera a short name or a file name part names ("left" or "left_repeater"), `all` for "all";
// none for anything else.
std::optional<Camera> cameraOfName(QStringView name);

} // namespace camdeck
