// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Camera file names as the export reads them: the recorded files, or their re-encoded "-transcoded"
// siblings while an export runs on re-encoded footage. There is no fallback from one to the other.

#include "library/Camera.h"
#include "library/FileNameFormatters.h"

#include <QDateTime>
#include <QString>

namespace camdeck {

// "-front.mp4" ... or "-front-transcoded.mp4" ...; empty for `all`.
QString exportCameraSuffix(Camera camera, bool transcodingForExport);

// folder/<minute's stamp in the format at formatIndex><suffix>
QString exportCameraFilePath(const QString& folder, const QDateTime& minute, int formatIndex, Camera camera,
                             bool transcodingForExport, const FileNameFormatters& formatters);

} // namespace camdeck
