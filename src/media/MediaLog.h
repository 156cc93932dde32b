// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// camdeck.media: the log of the players' decoding and of the moment the cameras show together.
// camdeck.media.export: when each export chunk starts, ends its pre-roll, its own frames and its
// encoding, and when it is joined (what bench_export draws its timeline from). Debug lines are off
// unless QT_LOGGING_RULES turns them on, e.g. QT_LOGGING_RULES="camdeck.media.debug=true".

#include <QLoggingCategory>
#include <QString>

namespace camdeck::media {

Q_DECLARE_LOGGING_CATEGORY(lcMedia)
Q_DECLARE_LOGGING_CATEGORY(lcExport)

// "at 12345 ms, 678 CPU-ms": the steady clock and the process's processor time, for the export's
// timeline lines.
QString clockReading();

} // namespace camdeck::media
