// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A span of time across videos: every minute recorded from one moment to another, from Recent Clips and
// the events alike, each minute once, earliest first. An event folder holds copies of Recent Clips
// minutes: the same recording, so the copy with the most camera files is the one kept (Recent Clips on
// a tie: an event's copy may be a shorter cut).
//
// Times are the car's wall clock, as its file names write it (no zone anywhere): a span is compared
// with the stamps' wall-clock text, so the computer's zone and its clock changes play no part.

#include "library/Camera.h"
#include "library/TableRow.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace camdeck {

struct SpanMinute {
    TableRowPtr row;  // the video it was found in
    QString folder;   // where its camera files are
    QDateTime minute; // its start, as its files are named
    int formatIndex = 0;
    int cameras = 0; // camera files it has
};

// The minutes of `rows` whose stamps read (wall clock) in [from, to), each once, earliest first. `from`
// and `to` hold the wall clock as UTC (parseSpanMoment); an invalid one leaves that side open.
std::vector<SpanMinute> spanMinutes(const std::vector<TableRowPtr>& rows, const QDateTime& from,
                                    const QDateTime& to);

// The minutes of `rows` whole (several selected videos, or a day), as spanMinutes.
std::vector<SpanMinute> spanMinutes(const std::vector<TableRowPtr>& rows);

// The wall-clock time a stamp's date and time read, held as UTC: one value per distinct text.
QDateTime wallClock(const QDateTime& moment);

// "2024-06-01 08:05" (seconds optional, a T in place of the space) as the wall clock of the car's file
// names, held as UTC; invalid otherwise.
QDateTime parseSpanMoment(const QString& text);

// Whether any minute of the span has a file of `camera` (the back camera, a pillar camera: the canvas).
bool spanHasCamera(const std::vector<SpanMinute>& span, Camera camera);

// The rows the minutes come from, each once, in the order of their first minute.
std::vector<TableRowPtr> spanRows(const std::vector<SpanMinute>& span);

} // namespace camdeck
