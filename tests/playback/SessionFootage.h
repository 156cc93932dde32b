// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Event folders of tiny generated camera files for the playback tests, written once per test run:
// a few seconds a minute at 160 x 120, each camera's length chosen, with the frame index coded in
// every picture.

#include "WaitUntil.h"
#include "library/TableRow.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace camdeck {
class MultiCameraSession;
}

namespace camdeck::testing {

// Seconds per camera file ("front", "left_repeater", "right_repeater", "back"); a camera left out has
// no file for that minute.
using MinuteLengths = std::map<QString, double>;

// A Saved Clips event folder with one entry of `minutes` per minute, the minutes 60 s apart. With an
// event time, the row carries event metadata stamped then.
TableRowPtr eventRow(const QString& name, const std::vector<MinuteLengths>& minutes,
                     std::optional<QDateTime> eventTime = std::nullopt, int width = 160, int height = 120);

// Four cameras of equal length.
MinuteLengths allCameras(double seconds, bool withBack = true);
// The six cameras of newer cars, of equal length.
MinuteLengths sixCameras(double seconds);

QDateTime eventStart();

// Loads the session's current row and waits until the video is shown (the camera files are opened on
// a thread of the session's); false when it cannot be read.
bool loadVideo(MultiCameraSession& session, bool fromStart = true);

} // namespace camdeck::testing
