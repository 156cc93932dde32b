// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where an export may not write: a recorded camera file is never replaced by a movie. The command line
// refuses such a --out (exit status 2) and the window's save panel refuses such a choice, with the
// reason this gives.

#include "library/TableRow.h"

#include <QString>

namespace camdeck {

// Whether a file name is a camera file's: a minute's stamp, a dash, a camera and ".mp4"
// ("2021-05-01_12-34-56-front.mp4", "2021-05-01_12-34-back.mp4"), whichever camera it names.
bool isCameraFileName(const QString& fileName);

// Why `destination` may not be the output of an export of `video`, or empty when it may. Refused: the
// same file (by resolved path, or by device and inode for a hard link) as any file of the video's own
// folder, or a file with a camera file's name inside the video's folder, its "-original" sibling, or
// `footageFolder` (the footage folder the video was found in; when empty, the TeslaCam folder above the
// video's folder).
QString exportDestinationRefusal(const QString& destination, const TableRow& video,
                                 const QString& footageFolder = {});

} // namespace camdeck
