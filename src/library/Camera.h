#pragma once
// The car's cameras and the suffix each one's file carries after the minute's stamp.

#include <QString>
#include <array>
#include <optional>

namespace camdeck {

enum class Camera : int { front = 0, left = 1, right = 2, back = 3, all = 4 };

// Every case in raw-value order; `all` stands for the four cameras together.
inline constexpr std::array<Camera, 5> allCameras{Camera::front, Camera::left, Camera::right, Camera::back,
                                                  Camera::all};
// The cameras that record a file of their own.
inline constexpr std::array<Camera, 4> realCameras{Camera::front, Camera::left, Camera::right, Camera::back};

// Raw values 0 to 4 name a case; anything else names none.
std::optional<Camera> cameraFromRawValue(int rawValue);
constexpr int rawValue(Camera camera) {
    return static_cast<int>(camera);
}

// "-front.mp4", "-left_repeater.mp4", "-right_repeater.mp4", "-back.mp4"; empty for `all`.
QString cameraSuffix(Camera camera);

} // namespace camdeck
