// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The minutes of one video, read again from its folder at every call: the only way playback, export
// and re-encoding find a video's camera files. Camera file name = stamp of the minute in the list's
// format index + the camera's suffix, inside minuteFolder(row).

#include "library/Camera.h"
#include "library/FileNameFormatters.h"
#include "library/TableRow.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace camdeck {

struct MinuteList {
    std::vector<QDateTime> minutes; // start instants, earliest first
    int formatIndex = secondsFormatIndex;
};

// An event video: every distinct minute named in its folder. `formatIndex` is kept when no file parses.
std::optional<MinuteList> eventMinuteList(const TableRow& row, int formatIndex = secondsFormatIndex);

// A Recent Clips video: the run of minutes in its first minute's folder from its start, each less than
// the grouping gap after the one before.
std::optional<MinuteList> recentMinuteList(const TableRow& row);

// Whichever of the two fits the row.
std::optional<MinuteList> minuteList(const TableRow& row, int formatIndex = secondsFormatIndex);

// The folder holding the camera files of a video: the event folder, or the folder of the first minute.
QString minuteFolder(const TableRow& row);

// folder/<stamp of minute by formatIndex><camera suffix>
QString cameraFilePath(const QString& folder, const QDateTime& minute, int formatIndex, Camera camera,
                       const FileNameFormatters& formatters);
QString cameraFilePath(const QString& folder, const QDateTime& minute, int formatIndex, Camera camera);

// Something is under the camera file's path and it is no link: a link on the drive is never taken for
// footage (it may point anywhere on the computer).
bool cameraFileExists(const QString& path);

} // namespace camdeck
