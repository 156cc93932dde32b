// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-day counts the calendar draws: how many videos of the shown types, and how many of those
// flagged, fall on each day of the shown month's grid. Pure functions of the rows and the calendar.

#include "calendar/DateCountData.h"
#include "calendar/UserCalendar.h"
#include "library/TableRow.h"

#include <vector>

namespace camdeck {

// The days to count for the month that holds `startDate`: from the Sunday on or before its first to
// the Sunday after the next month's first (a week later when that first is a Sunday), widened to the
// grid's own span where the user's first weekday moves the grid past it - a Monday-first grid ends on
// a Sunday that span leaves out. Days are stepped in the calendar, so a daylight-saving change inside
// the span moves no boundary off midnight.
DayInterval dayCountInterval(const UserCalendar& calendar, const QDateTime& startDate);

// Counts keyed by countsKey(): one per row with a date, flagged rows counted again in flagCount.
DateCountData countVideosByDay(const UserCalendar& calendar, const std::vector<TableRowPtr>& rows);

} // namespace camdeck
