// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One minute of loose footage found by the scan.

#include <QDateTime>
#include <QString>

namespace camdeck {

struct ValidFile {
    QString url;    // the camera file's folder followed by its stamp, suffix removed
    QDateTime date; // the stamp read by the name-to-date rule
};

} // namespace camdeck
