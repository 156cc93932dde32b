// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DayCounts.h"

#include "calendar/MonthGrid.h"

#include <algorithm>

namespace camdeck {

// Works out which days the calendar has to count and tallies the dated rows by day; both functions
// leave the day boundaries to the same UserCalendar.
DayInterval dayCountInterval(const UserCalendar& calendar, const QDateTime& startDate) {
    const QDateTime monthStart = calendar.firstOfMonth(startDate);
    const QDateTime monthEnd = calendar.firstOfMonth(calendar.addMonths(monthStart, 1));
    // weekday() counts from 1 for Sunday: a Wednesday (4) steps 3 days back here and 4 days on
    // below.
    const QDateTime sundayBefore = calendar.addDays(monthStart, -(calendar.weekday(monthStart) - 1));
    const QDateTime sundayAfter = calendar.addDays(monthEnd, 8 - calendar.weekday(monthEnd));
    const DayInterval grid = gridInterval(calendar, monthStart);
    return {std::min(sundayBefore, grid.start), std::max(sundayAfter, grid.end)};
}

DateCountData countVideosByDay(const UserCalendar& calendar, const std::vector<TableRowPtr>& rows) {
    DateCountData counts;
    for (const TableRowPtr& row : rows) {
        // Rows without a valid date belong to no day.
        if (!row->date.isValid())
            continue;
        VideoInfo& info = counts[countsKey(calendar.dayOf(row->date))];
        ++info.eventCount;
        if (row->flagged)
            ++info.flagCount;
    }
    return counts;
}

} // namespace camdeck
