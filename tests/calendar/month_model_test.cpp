// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation of the month model and the order in which it announces the selected day and the week
// count.

#include "calendar/CalendarMonthModel.h"
#include "calendar_test_support.h"

#include <functional>

namespace camdeck {
namespace {

using testing::AnnouncementLog;
using testing::CalendarTest;
using testing::dayText;
using testing::local;
using testing::ScopedLocale;

// Looks a day up by exact instant, so pass local midnight of the day: a date with another time of
// day finds nothing. Null means the day lies outside the shown grid. The pointer refers to the
// model's own cells, so look it up again after anything that rebuilds them.
const DayCellData* cellOf(const CalendarMonthModel& model, const QDateTime& date) {
    for (const DayCellData& data : model.cells())
        if (data.cell.date == date)
            return &data;
    return nullptr;
}

// One navigation step with its expected outcome. The announcements are the complete expected log,
// including repeats, so an additional, lost or swapped signal fails the case.
struct NavigationCase {
    const char* name;
    QDateTime selectedBefore; // goToDate'd first
    std::function<void(CalendarMonthModel&)> action;
    QStringList announcements;
    const char* shownMonth; // startDate afterwards
};

class NavigationTest : public CalendarTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, AnnouncesInOrder) {
    const NavigationCase& c = GetParam();
    CalendarMonthModel model;
    model.goToDate(c.selectedBefore);
    // Attached after the starting date is set, so the log holds what the action itself announces
    // and nothing from the setup.
    AnnouncementLog log(model);

    c.action(model);

    EXPECT_EQ(log.entries, c.announcements);
    EXPECT_EQ(dayText(model.startDate()), c.shownMonth);
    // Parsing a bare date yields local midnight, so this checks the exact instant, where the text
    // comparison above covers just the day.
    EXPECT_EQ(model.startDate(), QDateTime::fromString(c.shownMonth, "yyyy-MM-dd"));
    // Seven cells per announced week: the grid must have been rebuilt for the new month, with no
    // partial row.
    EXPECT_EQ(model.cells().size(), size_t(7 * model.weeksInMonth()));
}

// The caller states whether the day belongs to the shown month; it is not looked up. Pass false
// for a grey neighbouring day, as this is what makes the click change the month. The arguments are
// captured by copy because the action runs long after this call has returned.
const auto click = [](int y, int m, int d, bool active) {
    return [=](CalendarMonthModel& model) { model.selectDay(local(y, m, d), active); };
};
const auto stepDays = [](int days) {
    return [=](CalendarMonthModel& model) { model.moveSelectionByDays(days); };
};

// The order depends on the route. The buttons announce the week count first and then select the
// 1st; going to a date and the arrows select first. A click on a grey day changes the month and
// then selects the day, so it repeats itself: 3 June logs 1 June once and 3 June twice, and 1
// January logs the same day three times. Week counts assume Sunday first: January 2022 starts on a
// Saturday, so 6 leading days + 31 = 37 cells, which needs 6 rows.
INSTANTIATE_TEST_SUITE_P(
    Actions, NavigationTest,
    ::testing::Values(
        NavigationCase{"NextButton",
                       local(2021, 5, 12, 9),
                       &CalendarMonthModel::goToNextTimePeriod,
                       {"weeks 5", "selected 2021-06-01"},
                       "2021-06-01"},
        NavigationCase{"NextButtonAcrossTheYearEnd",
                       local(2021, 12, 31),
                       &CalendarMonthModel::goToNextTimePeriod,
                       {"weeks 6", "selected 2022-01-01"},
                       "2022-01-01"},
        NavigationCase{"PreviousButtonAcrossTheYearEnd",
                       local(2022, 1, 20),
                       &CalendarMonthModel::goToPreviousTimePeriod,
                       {"weeks 5", "selected 2021-12-01"},
                       "2021-12-01"},
        NavigationCase{"GoToDate",
                       local(2021, 5, 12),
                       [](CalendarMonthModel& m) { m.goToDate(local(2015, 2, 20, 17, 45)); },
                       {"selected 2015-02-20", "weeks 4"},
                       "2015-02-01"},
        NavigationCase{"ClickShownMonth",
                       local(2021, 5, 12),
                       click(2021, 5, 20, true),
                       {"selected 2021-05-20"},
                       "2021-05-01"},
        NavigationCase{"ClickPreviousMonth",
                       local(2021, 5, 12),
                       click(2021, 4, 27, false),
                       {"weeks 5", "selected 2021-04-27", "selected 2021-04-27"},
                       "2021-04-01"},
        NavigationCase{"ClickNextMonth",
                       local(2021, 5, 12),
                       click(2021, 6, 3, false),
                       {"weeks 5", "selected 2021-06-01", "selected 2021-06-03", "selected 2021-06-03"},
                       "2021-06-01"},
        NavigationCase{"ClickNextMonthAcrossTheYearEnd",
                       local(2021, 12, 5),
                       click(2022, 1, 1, false),
                       {"weeks 6", "selected 2022-01-01", "selected 2022-01-01", "selected 2022-01-01"},
                       "2022-01-01"},
        NavigationCase{"LeftArrowOnTheFirst",
                       local(2021, 5, 1),
                       stepDays(-1),
                       {"selected 2021-04-30", "weeks 5"},
                       "2021-04-01"},
        NavigationCase{"RightArrowOnNewYearsEve",
                       local(2021, 12, 31),
                       stepDays(1),
                       {"selected 2022-01-01", "weeks 6"},
                       "2022-01-01"},
        NavigationCase{"LeftArrowOnNewYearsDay",
                       local(2022, 1, 1),
                       stepDays(-1),
                       {"selected 2021-12-31", "weeks 5"},
                       "2021-12-01"},
        NavigationCase{
            "UpArrow", local(2021, 5, 3), stepDays(-7), {"selected 2021-04-26", "weeks 5"}, "2021-04-01"},
        NavigationCase{
            "DownArrow", local(2021, 5, 30), stepDays(7), {"selected 2021-06-06", "weeks 5"}, "2021-06-01"},
        // The week count is announced again when it does not change.
        NavigationCase{
            "Reload", local(2021, 5, 12), &CalendarMonthModel::reloadMonth, {"weeks 6"}, "2021-05-01"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CalendarTest, TodayShowsTheCurrentMonthAndSelectsNow) {
    CalendarMonthModel model;
    model.goToDate(local(2019, 7, 4));
    AnnouncementLog log(model);
    // Read before the call, so that the selected moment can be bracketed between two clock
    // readings instead of compared with one exact value.
    const QDateTime before = QDateTime::currentDateTime();
    model.goToToday();
    // Must stop the test on failure, since the next lines index both entries.
    ASSERT_EQ(log.entries.size(), 2);
    EXPECT_TRUE(log.entries[0].startsWith("selected "));
    EXPECT_TRUE(log.entries[1].startsWith("weeks "));
    EXPECT_GE(model.currentlySelectedDate(), before); // now, with its time of day
    EXPECT_LE(model.currentlySelectedDate(), QDateTime::currentDateTime());
    EXPECT_EQ(model.startDate(), QDate(before.date().year(), before.date().month(), 1).startOfDay());
}

// 23:59 is dropped and 00:00 of the same day remains, unlike going to today, which keeps the time.
TEST_F(CalendarTest, GoToDateSelectsLocalMidnightOfTheDay) {
    CalendarMonthModel model;
    model.goToDate(local(2021, 5, 12, 23, 59));
    EXPECT_EQ(model.currentlySelectedDate(), local(2021, 5, 12));
}

TEST_F(CalendarTest, CellsSeeTheCountsTheWeekCountObserverWrites) {
    CalendarMonthModel model;
    // As the application does: a new week count recomputes the counts for the shown month.
    QObject::connect(&model, &CalendarMonthModel::weeksInMonthChanged, &model, [&model] {
        DateCountData counts;
        // Works only if the model has already moved its start date to June when it announces the
        // week count. Announced earlier, the observer would still see May and supply no counts.
        if (model.startDate() == local(2021, 6, 1))
            counts["6/15"] = {3, 1};
        model.setDateCountData(counts);
    });
    model.goToDate(local(2021, 5, 10));
    // May's grid ends on 5 June, so the 15th has no cell until the month changes.
    EXPECT_EQ(cellOf(model, local(2021, 6, 15)), nullptr);
    model.showNextMonth();
    const DayCellData* june15 = cellOf(model, local(2021, 6, 15));
    ASSERT_NE(june15, nullptr);
    // The counts arrive while the month change is still under way, and the finished cells must
    // carry them.
    EXPECT_EQ(june15->entries, 3);
    EXPECT_EQ(june15->flagged, 1);
}

TEST_F(CalendarTest, NeighbouringDaysTakeTheirOwnMonthsCounts) {
    CalendarMonthModel model;
    // Set before navigating: the counts have to survive the change of month and be matched to
    // cells by month and day.
    model.setDateCountData({{"6/1", {4, 2}}, {"4/25", {1, 0}}, {"5/31", {7, 7}}});
    model.goToDate(local(2021, 5, 10));
    struct Expect {
        QDateTime date;
        bool active;
        int entries, flagged;
    };
    // Covers a grey day on either side of May and two days within it. 30 May has no key and must
    // read as zero, not take over a neighbour's numbers.
    for (const Expect& e : {Expect{local(2021, 6, 1), false, 4, 2}, Expect{local(2021, 4, 25), false, 1, 0},
                            Expect{local(2021, 5, 31), true, 7, 7}, Expect{local(2021, 5, 30), true, 0, 0}}) {
        const DayCellData* data = cellOf(model, e.date);
        ASSERT_NE(data, nullptr) << dayText(e.date).toStdString();
        EXPECT_EQ(data->cell.active, e.active);
        EXPECT_EQ(data->entries, e.entries);
        EXPECT_EQ(data->flagged, e.flagged);
    }
}

// The offset is the 1-based column of the 1st, so the 1st sits at cell index 7 - 1 = 6. Six
// leading days + 31 = 37 cells, hence six rows.
TEST_F(CalendarTest, MondayFirstMovesTheFirstIntoItsColumn) {
    const ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
    CalendarMonthModel model;
    model.goToDate(local(2021, 8, 15)); // a Sunday the 1st
    EXPECT_EQ(model.startOffset(), 7);
    EXPECT_EQ(model.weeksInMonth(), 6);
    EXPECT_EQ(model.cells()[6].cell.date, local(2021, 8, 1));
    EXPECT_EQ(model.cells()[7].cell.date, local(2021, 8, 2)); // Monday opens the second row
}

TEST_F(CalendarTest, TodayStaysTheLaunchDay) {
    CalendarMonthModel model;
    // Taken before any navigation, because going to today selects the current time and must not
    // overwrite this value.
    const QDateTime launch = model.today();
    model.goToDate(local(2001, 1, 1));
    model.goToToday();
    EXPECT_EQ(model.today(), launch);
}

TEST_F(CalendarTest, ArrowsWithoutASelectionDoNothing) {
    CalendarMonthModel model;
    model.goToDate(local(2021, 5, 10));
    // A null date clears the selection while May stays shown. The log is attached afterwards, so
    // clearing does not count as an announcement.
    model.setCurrentlySelectedDate({});
    AnnouncementLog log(model);
    model.moveSelectionByDays(1);
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_EQ(model.startDate(), local(2021, 5, 1));
}

// The time of day is dropped along with the day, even from a leap day, and a null date gives an
// invalid result instead of some default month.
TEST_F(CalendarTest, FirstOfMonthForDate) {
    EXPECT_EQ(CalendarMonthModel::firstOfMonthForDate(local(2020, 2, 29, 13)), local(2020, 2, 1));
    EXPECT_FALSE(CalendarMonthModel::firstOfMonthForDate({}).isValid());
}

} // namespace
} // namespace camdeck
