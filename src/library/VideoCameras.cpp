// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/VideoCameras.h"

#include <QFileInfo>
#include <algorithm>

namespace camdeck {

// Finds which cameras have footage by testing each real camera against a video's minutes.
// videoCameras takes the minutes and folder from a row and passes them to camerasWithFiles.
std::vector<Camera> camerasWithFiles(const QString& folder, const MinuteList& minutes) {
    const FileNameFormatters formatters;
    std::vector<Camera> found;
    for (const Camera camera : realCameras) {
        // Stops at the first minute with a file; an absent camera is tried for every minute.
        const bool hasFile = std::ranges::any_of(minutes.minutes, [&](const QDateTime& minute) {
            return cameraFileExists(cameraFilePath(folder, minute, minutes.formatIndex, camera, formatters));
        });
        if (hasFile)
            found.push_back(camera);
    }
    return found;
}

std::optional<std::vector<Camera>> videoCameras(const TableRow& row) {
    const std::optional<MinuteList> minutes = minuteList(row);
    // nullopt means no minute list, unlike an empty vector, which means no camera file was found.
    if (!minutes)
        return std::nullopt;
    return camerasWithFiles(minuteFolder(row), *minutes);
}

QStringList sortedCameraNames(const std::vector<Camera>& cameras) {
    QStringList names;
    for (const Camera camera : cameras)
        names << cameraFileName(camera);
    names.sort();
    return names;
}

} // namespace camdeck
