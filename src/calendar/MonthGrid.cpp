// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/MonthGrid.h"

namespace camdeck {

// Works out the day of every cell by counting from the first of the month through the calendar.
// The given date is moved to that first day before anything else, since the offset and the row
// count depend on its weekday. The header starts on the same first weekday, so its columns match
// the cells.
MonthGrid monthGrid(const UserCalendar& calendar, const QDateTime& anyDateInMonth) {
    MonthGrid grid;
    grid.startDate = calendar.firstOfMonth(anyDateInMonth);
    grid.daysInMonth = calendar.daysInMonth(grid.startDate);
    grid.startOffset = weekdayColumn(calendar.weekday(grid.startDate), calendar.firstWeekday());
    // A 30-day month starting on a Wednesday with Monday-first rows has offset 3 and needs (2 + 30
    // + 6) / 7 = 5 rows.
    grid.weeksInMonth = weekRows(grid.startOffset, grid.daysInMonth);

    const CalendarDay first = calendar.dayOf(grid.startDate);
    const int cellCount = 7 * grid.weeksInMonth;
    grid.cells.reserve(cellCount);
    for (int i = 0; i < cellCount; ++i) {
        // Day numbers before 1 or past the month's end roll into the neighbouring months; going through
        // the calendar keeps December/January and month lengths right in every calendar system.
        const int offsetFromFirst = i + 1 - grid.startOffset;
        GridCell cell;
        // With offset 3, cell 0 lies two days before the first and cell 2 is the first itself.
        cell.day = calendar.dayOf(calendar.addDays(grid.startDate, offsetFromFirst));
        cell.date = calendar.startOfDay(cell.day);
        cell.active = cell.day.month == first.month && cell.day.year == first.year;
        cell.countsKey = countsKey(cell.day);
        grid.cells.push_back(std::move(cell));
    }
    return grid;
}
DayInterval gridInterval(const UserCalendar& calendar, const QDateTime& anyDateInMonth) {
    const MonthGrid grid = monthGrid(calendar, anyDateInMonth);
    return {grid.cells.front().date, calendar.dayInterval(grid.cells.back().date).end};
}

QStringList weekdayHeader(const UserCalendar& calendar) {
    const QStringList sundayFirst = calendar.veryShortStandaloneWeekdaySymbols();
    if (sundayFirst.size() != 7)
        return {};
    QStringList header;
    // With Monday first (2), column 0 reads index 1 and column 6 wraps to index 0, Sunday.
    for (int column = 0; column < 7; ++column)
        header << sundayFirst[(calendar.firstWeekday() - 1 + column) % 7];
    return header;
}

} // namespace camdeck
