// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A span of time across videos: every minute recorded from one moment to another, from Recent Clips and
// the events alike, each minute once, earliest first. An event folder holds copies of Recent Clips
// minutes: the same recording, so the copy with the most camera files is the one kept.

#include "library/TableRow.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace camdeck {

struct SpanMinute {
    QString folder;  // where its camera files are
    QDateTime minute; // its start, as its files are named
    int formatIndex = 0;
    int cameras = 0; // camera files it has
};

// The minutes of `rows` that start in [from, to), each once, earliest first. An invalid `from` or `to`
// leaves that side open.
std::vector<SpanMinute> spanMinutes(const std::vector<TableRowPtr>& rows, const QDateTime& from,
                                    const QDateTime& to);

// The minutes of `rows` whole (several selected videos, or a day), as spanMinutes.
std::vector<SpanMinute> spanMinutes(const std::vector<TableRowPtr>& rows);

// "2024-06-01 08:05" (seconds optional, a T in place of the space) in the computer's time zone, as the
// cars name their files; invalid otherwise.
QDateTime parseSpanMoment(const QString& text);

} // namespace camdeck
