// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportFileNames.h"

namespace camdeck {

// Builds the paths under which an export looks for camera files, inserting "-transcoded" before a
// final ".mp4" when re-encoded footage is wanted; a suffix without that ending, such as an empty
// one, stays as it is.
QString exportCameraSuffix(Camera camera, bool transcodingForExport) {
    QString suffix = cameraSuffix(camera);
    if (transcodingForExport && suffix.endsWith(QLatin1String(".mp4"))) {
        suffix.insert(suffix.size() - 4, QLatin1String("-transcoded"));
    }
    return suffix;
}

QString exportCameraFilePath(const QString& folder, const QDateTime& minute, int formatIndex, Camera camera,
                             bool transcodingForExport, const FileNameFormatters& formatters) {
    return folder + QLatin1Char('/') + formatters.formatStamp(minute, formatIndex) +
           exportCameraSuffix(camera, transcodingForExport);
}

} // namespace camdeck
