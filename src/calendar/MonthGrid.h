// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The month grid: which day every cell of the calendar shows. Row by row from the user's first weekday,
// leading and trailing days of the neighbouring months fill the first and last rows.

#include "calendar/UserCalendar.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace camdeck {

struct GridCell {
    CalendarDay day;
    QDateTime date;      // local midnight of that day
    bool active = false; // belongs to the shown month
    QString countsKey;
};

struct MonthGrid {
    QDateTime startDate; // first of the month, local midnight
    int startOffset = 1; // 1-based column of the first of the month
    int daysInMonth = 0;
    int weeksInMonth = 0;        // rows of cells, without the weekday header
    std::vector<GridCell> cells; // 7 * weeksInMonth, row by row
};

// The grid of the month that contains `anyDateInMonth`.
MonthGrid monthGrid(const UserCalendar& calendar, const QDateTime& anyDateInMonth);

// The days a month's grid shows: from the first cell's midnight to the midnight after the last cell.
// With a Monday-first calendar this differs from the Sunday-to-Sunday span of the week rows.
DayInterval gridInterval(const UserCalendar& calendar, const QDateTime& anyDateInMonth);

// The weekday header: the very short stand-alone weekday names, starting with the first weekday.
QStringList weekdayHeader(const UserCalendar& calendar);

// The 1-based column of a weekday (1 = Sunday) when rows start on `firstWeekday`.
constexpr int weekdayColumn(int weekday, int firstWeekday) {
    return (weekday + 7 - firstWeekday) % 7 + 1;
}

// Rows needed for a month of `daysInMonth` days whose first day sits in column `startOffset`.
constexpr int weekRows(int startOffset, int daysInMonth) {
    return (startOffset - 1 + daysInMonth + 6) / 7;
}

} // namespace camdeck
