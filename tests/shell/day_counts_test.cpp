// SPDX-License-Identifier: GPL-3.0-or-later
// The per-day counts on their own: which days a month's counts cover, in Sunday- and Monday-first
// calendars and across a daylight-saving change, and how rows become counts.
#include "../calendar/calendar_test_support.h"
#include "ListTestRows.h"
#include "shell/DayCounts.h"

namespace camdeck {
namespace {

using testing::CalendarTest;
using testing::local;
using testing::makeRow;
using testing::ScopedLocale;

struct SpanCase {
    const char* name;
    QLocale locale;
    QDateTime anyDayOfMonth;
    QDateTime start, end; // end exclusive
};

TEST_F(CalendarTest, CountsCoverTheSundayToSundaySpanAndEveryCellOfTheGrid) {
    const SpanCase cases[] = {
        // The first is a Saturday, the next first a Tuesday: 25 April to 5 June inclusive.
        {"May 2021", QLocale(QLocale::English, QLocale::UnitedStates), local(2021, 5, 17), local(2021, 4, 25),
         local(2021, 6, 6)},
        // The next first is a Sunday: its whole week counts too, beyond the grid.
        {"February 2015", QLocale(QLocale::English, QLocale::UnitedStates), local(2015, 2, 10),
         local(2015, 2, 1), local(2015, 3, 8)},
        // Monday first: the grid runs 29 April to 2 June, one day past the Sunday-based span.
        {"May 2024, Monday first", QLocale(QLocale::German, QLocale::Germany), local(2024, 5, 31),
         local(2024, 4, 28), local(2024, 6, 3)},
        // Monday first, a month starting on a Sunday: the grid starts six days before it.
        {"September 2024, Monday first", QLocale(QLocale::German, QLocale::Germany), local(2024, 9, 1),
         local(2024, 8, 26), local(2024, 10, 7)},
    };
    for (const SpanCase& c : cases) {
        const ScopedLocale locale(c.locale);
        const DayInterval span = dayCountInterval(UserCalendar(), c.anyDayOfMonth);
        EXPECT_EQ(span.start, c.start) << c.name;
        EXPECT_EQ(span.end, c.end) << c.name;
    }
}

TEST_F(CalendarTest, CountSpanStartsAtMidnightAcrossAClockChange) {
    // Summer time ends on Sunday 29 October 2023 in Berlin, the first Sunday of November's grid: three
    // days of 86 400 s before 1 November would end at 01:00 on the 29th and lose its first hour.
    const DayInterval span = dayCountInterval(UserCalendar(), local(2023, 11, 15));
    EXPECT_EQ(span.start, local(2023, 10, 29));
    EXPECT_EQ(span.start.secsTo(local(2023, 11, 1)), 3 * 86400 + 3600);
}

TEST_F(CalendarTest, RowsCountByDayWithTheirFlags) {
    const std::vector<TableRowPtr> rows{
        makeRow("Recent Clips", local(2024, 7, 4, 0, 0)), // local midnight: the day it begins
        makeRow("Saved Clips", local(2024, 7, 4, 12, 0), {}, true),
        makeRow("Sentry Clips", QDateTime(QDate(2024, 7, 3), QTime(23, 59, 59)), {}, true),
        std::make_shared<TableRow>(true, "/footage/x", "x", QDateTime(), false, "", "", nullptr), // no date
        makeRow("Recent Clips", local(2023, 7, 4, 9, 0)), // another year, the same key
    };
    const DateCountData counts = countVideosByDay(UserCalendar(), rows);
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts.value("7/4").eventCount, 3);
    EXPECT_EQ(counts.value("7/4").flagCount, 1);
    EXPECT_EQ(counts.value("7/3").eventCount, 1);
    EXPECT_EQ(counts.value("7/3").flagCount, 1);
}

} // namespace
} // namespace camdeck
