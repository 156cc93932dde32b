// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/Camera.h"

namespace camdeck {

// Translates cameras to and from raw integers, short names and file name parts. Going from a
// camera to text indexes one table directly by raw value, which is why a compile-time check ties
// the row order to the enum. Going from text to a camera compares against those same names, so
// both directions agree.
std::optional<Camera> cameraFromRawValue(int rawValue) {
    // Checked before the cast: 7 would become a Camera that names no case, and namesOf would then
    // read past the table.
    if (rawValue < 0 || rawValue >= static_cast<int>(allCameras.size()))
        return std::nullopt;
    return static_cast<Camera>(rawValue);
}

namespace {

// The one table of the cameras' names; `allCameras` gives the order.
struct CameraNames {
    Camera camera;
    const char* name;
    const char* fileName;
};
constexpr CameraNames cameraNames[] = {
    {Camera::front, "front", "front"},
    {Camera::left, "left", "left_repeater"},
    {Camera::right, "right", "right_repeater"},
    {Camera::back, "back", "back"},
    {Camera::all, "all", ""},
    {Camera::leftPillar, "left_pillar", "left_pillar"},
    {Camera::rightPillar, "right_pillar", "right_pillar"},
};
constexpr bool inRawValueOrder() {
    for (std::size_t i = 0; i < std::size(cameraNames); ++i)
        if (rawValue(cameraNames[i].camera) != static_cast<int>(i))
            return false;
    return std::size(cameraNames) == allCameras.size();
}
static_assert(inRawValueOrder(), "namesOf indexes the table by raw value");

const CameraNames& namesOf(Camera camera) {
    return cameraNames[rawValue(camera)];
}

} // namespace

QString cameraFileName(Camera camera) {
    return QString::fromLatin1(namesOf(camera).fileName);
}

QString cameraName(Camera camera) {
    return QString::fromLatin1(namesOf(camera).name);
}

std::optional<Camera> cameraOfName(QStringView name) {
    for (const CameraNames& names : cameraNames)
        if (name == QLatin1StringView(names.name))
            return names.camera;
    // Short names are tried first, so "left" matches in the table and "left_repeater" is found
    // only here.
    return cameraOfFileName(name);
}

QString cameraSuffix(Camera camera) {
    // `all` has no file of its own, so it leaves before the dash and extension are added.
    if (camera == Camera::all)
        return {};
    return u'-' + cameraFileName(camera) + QStringLiteral(".mp4");
}

// Walks realCameras, so `all` is never returned, whatever the text.
std::optional<Camera> cameraOfFileName(QStringView name) {
    for (const Camera camera : realCameras)
        if (name == cameraFileName(camera))
            return camera;
    return std::nullopt;
}

} // namespace camdeck
