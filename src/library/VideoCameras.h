// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which cameras a video has: those with at least one file among its minutes.

#include "library/Camera.h"
#include "library/MinuteList.h"
#include "library/TableRow.h"

#include <QStringList>
#include <vector>

namespace camdeck {

// The cameras, in realCameras order, with a file for at least one of the listed minutes in `folder`.
std::vector<Camera> camerasWithFiles(const QString& folder, const MinuteList& minutes);

// The same for a row, read from its folder now; none without a minute list.
std::optional<std::vector<Camera>> videoCameras(const TableRow& row);

// The cameras' file names ("back", "front", "left_pillar", ...), sorted.
QStringList sortedCameraNames(const std::vector<Camera>& cameras);

} // namespace camdeck
