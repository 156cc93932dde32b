// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-day counts the calendar draws, keyed by countsKey() ("7/4"): written wholesale from outside.

#include "library/VideoInfo.h"

#include <QHash>
#include <QString>

namespace camdeck {

using DateCountData = QHash<QString, VideoInfo>;

} // namespace camdeck
