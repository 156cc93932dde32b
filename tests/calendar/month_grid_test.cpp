// SPDX-License-Identifier: GPL-3.0-or-later
// The month grid for any month and first weekday, the counts keys, and days at local midnight on
// daylight-saving days.

#include "calendar/MonthGrid.h"
#include "calendar_test_support.h"

#include <QSet>

namespace camdeck {
namespace {

using testing::CalendarTest;
using testing::dayText;
using testing::local;
using testing::ScopedLocale;
using testing::ScopedTimeZone;

struct GridCase {
    const char* locale;
    int year, month;
    int startOffset, weeks;
    const char* firstCell;
    const char* lastCell;
};

class MonthGridTest : public CalendarTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(MonthGridTest, CellsRunDayByDayFromTheFirstWeekday) {
    const GridCase& c = GetParam();
    const ScopedLocale locale{QLocale(QString::fromLatin1(c.locale))};
    const MonthGrid grid = monthGrid(UserCalendar(), local(c.year, c.month, 17, 15, 30));

    EXPECT_EQ(dayText(grid.startDate), dayText(local(c.year, c.month, 1)));
    EXPECT_EQ(grid.startDate, local(c.year, c.month, 1));
    EXPECT_EQ(grid.startOffset, c.startOffset);
    EXPECT_EQ(grid.weeksInMonth, c.weeks);
    ASSERT_EQ(grid.cells.size(), size_t(7 * c.weeks));
    EXPECT_EQ(dayText(grid.cells.front().date), c.firstCell);
    EXPECT_EQ(dayText(grid.cells.back().date), c.lastCell);

    QDate expected = grid.cells.front().date.date();
    for (size_t i = 0; i < grid.cells.size(); ++i, expected = expected.addDays(1)) {
        const GridCell& cell = grid.cells[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(cell.date, expected.startOfDay());
        EXPECT_EQ(cell.active, expected.month() == c.month);
        EXPECT_EQ(cell.countsKey, QStringLiteral("%1/%2").arg(expected.month()).arg(expected.day()));
    }
    EXPECT_TRUE(grid.cells[c.startOffset - 1].active);
    EXPECT_EQ(grid.cells[c.startOffset - 1].day.day, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Months, MonthGridTest,
    ::testing::Values(
        // February of a common year starting on the first weekday: exactly four rows, no leading days.
        GridCase{"en_US", 2015, 2, 1, 4, "2015-02-01", "2015-02-28"},
        GridCase{"de_DE", 2021, 2, 1, 4, "2021-02-01", "2021-02-28"},
        // A 31-day month starting in the last column: six rows.
        GridCase{"en_US", 2021, 5, 7, 6, "2021-04-25", "2021-06-05"},
        GridCase{"de_DE", 2021, 5, 6, 6, "2021-04-26", "2021-06-06"},
        // Monday first: August 2021 starts on a Sunday, the last column.
        GridCase{"de_DE", 2021, 8, 7, 6, "2021-07-26", "2021-09-05"},
        GridCase{"en_US", 2021, 8, 1, 5, "2021-08-01", "2021-09-04"},
        // A leap February; January showing December's days.
        GridCase{"en_US", 2024, 2, 5, 5, "2024-01-28", "2024-03-02"},
        GridCase{"en_US", 2022, 1, 7, 6, "2021-12-26", "2022-02-05"},
        GridCase{"en_US", 2021, 12, 4, 5, "2021-11-28", "2022-01-01"}));

TEST_F(CalendarTest, GridKeysNeverRepeatAndCarryNoYear) {
    const MonthGrid grid = monthGrid(UserCalendar(), local(2022, 1, 1));
    ASSERT_EQ(grid.cells.size(), 42u);
    QSet<QString> keys;
    for (const GridCell& cell : grid.cells)
        keys.insert(cell.countsKey);
    EXPECT_EQ(keys.size(), 42);
    EXPECT_EQ(grid.cells[0].countsKey, "12/26");
    EXPECT_EQ(grid.cells[6].countsKey, "1/1");
}

TEST_F(CalendarTest, GridIntervalCoversTheShownDays) {
    const DayInterval may = gridInterval(UserCalendar(), local(2021, 5, 9));
    EXPECT_EQ(may.start, local(2021, 4, 25));
    EXPECT_EQ(may.end, local(2021, 6, 6)); // 5 June included
    const ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
    const DayInterval august = gridInterval(UserCalendar(), local(2021, 8, 9));
    EXPECT_EQ(august.start, local(2021, 7, 26));
    EXPECT_EQ(august.end, local(2021, 9, 6));
}

TEST_F(CalendarTest, WeekdayHeaderStartsWithTheFirstWeekday) {
    EXPECT_EQ(weekdayHeader(UserCalendar()), QStringList({"S", "M", "T", "W", "T", "F", "S"}));
    const ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
    EXPECT_EQ(UserCalendar().firstWeekday(), 2);
    EXPECT_EQ(weekdayHeader(UserCalendar()), QStringList({"M", "D", "M", "D", "F", "S", "S"}));
}

TEST_F(CalendarTest, TitleFollowsTheLocale) {
    EXPECT_EQ(UserCalendar().format(local(2021, 5, 1), "MMMM yyyy"), "May 2021");
    const ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
    EXPECT_EQ(UserCalendar().format(local(2021, 5, 1), "MMMM yyyy"), "Mai 2021");
}

// A video at the first instant of a day belongs to that day, also when a clock change makes the day
// 23 or 25 hours long or skips its midnight.
struct DstCase {
    const char* zone;
    int year, month, day;
    int hours;     // length of the day
    int startHour; // wall-clock hour of its first instant
};

class DaylightSavingDayTest : public CalendarTest, public ::testing::WithParamInterface<DstCase> {};

TEST_P(DaylightSavingDayTest, DayBeginsAtLocalMidnight) {
    const DstCase& c = GetParam();
    const ScopedTimeZone zone(c.zone);
    const UserCalendar calendar;
    const QDateTime start = calendar.startOfDay(CalendarDay{c.year, c.month, c.day});
    EXPECT_EQ(start.time().hour(), c.startHour);
    EXPECT_EQ(start.date(), QDate(c.year, c.month, c.day));

    const DayInterval day = calendar.dayInterval(start.addSecs(3600 * 5));
    EXPECT_EQ(day.start, start);
    EXPECT_EQ(start.secsTo(day.end), c.hours * 3600);

    const QString key = QStringLiteral("%1/%2").arg(c.month).arg(c.day);
    EXPECT_EQ(countsKey(start), key);
    EXPECT_NE(countsKey(start.addMSecs(-1)), key);
    EXPECT_EQ(countsKey(day.end.addMSecs(-1)), key);

    // The grid's cell of that day is that first instant.
    const MonthGrid grid = monthGrid(calendar, start);
    const GridCell& cell = grid.cells[grid.startOffset - 2 + c.day];
    EXPECT_EQ(cell.countsKey, key);
    EXPECT_EQ(cell.date, start);
}

INSTANTIATE_TEST_SUITE_P(Zones, DaylightSavingDayTest,
                         ::testing::Values(DstCase{"Europe/Berlin", 2021, 3, 28, 23, 0},
                                           DstCase{"Europe/Berlin", 2021, 10, 31, 25, 0},
                                           // Midnight itself skipped: the day starts at 01:00.
                                           DstCase{"America/Sao_Paulo", 2018, 11, 4, 23, 1},
                                           // Midnight repeated hour before: the previous day is 25 h.
                                           DstCase{"America/Sao_Paulo", 2019, 2, 16, 25, 0},
                                           DstCase{"America/Sao_Paulo", 2019, 2, 17, 24, 0}));

TEST_F(CalendarTest, FollowsAChangedTimeZoneWithoutRestart) {
    // An instant fixed in UTC: a local-time QDateTime keeps its wall-clock time when the zone changes.
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(1620000000, Qt::UTC); // 2021-05-03 00:00Z
    EXPECT_EQ(countsKey(instant), "5/3");
    const ScopedTimeZone zone("America/Los_Angeles");
    EXPECT_EQ(countsKey(instant), "5/2");
}

} // namespace
} // namespace camdeck
