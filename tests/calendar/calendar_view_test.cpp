// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar alone on the offscreen platform: clicks on days, the buttons, the keys, today and the
// month-year picker.

#include "calendar/CalendarDayView.h"
#include "calendar/CalendarMonthlyView.h"
#include "calendar/CalendarView.h"
#include "calendar/MonthYearPopover.h"
#include "calendar_test_support.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace camdeck {
namespace {

using testing::CalendarTest;
using testing::dayText;
using testing::local;
using testing::ScopedLocale;

// A window that records every key that reaches it.
class KeyRecordingWindow : public QWidget {
public:
    // A key press that the calendar leaves unaccepted travels on to its parent, this window. An
    // empty list therefore means that the calendar consumed the key.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// Puts a real CalendarView into a shown window and drives it with simulated clicks and keys. Tests
// call show() to set the starting month, act, then compare the grid, the title and the
// announcements.
class CalendarViewTest : public CalendarTest {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        // The window owns the calendar as its child, so the fixture never deletes the pointer.
        calendar = new CalendarView(&window);
        layout->addWidget(calendar);
        window.resize(320, 260);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        calendar->setFocus();
        // SetUp connects before any test does, so both signals land in one list, and their
        // relative order can be checked as well as their content.
        QObject::connect(monthView(), &CalendarMonthlyView::currentlySelectedDateChanged, monthView(),
                         [this](const QDateTime& d) { announcements << "selected " + dayText(d); });
        QObject::connect(monthView(), &CalendarMonthlyView::weeksInMonthChanged, monthView(),
                         [this](int w) { announcements << "weeks " + QString::number(w); });
    }

    CalendarMonthlyView* monthView() const { return calendar->monthView(); }

    // Moving to the starting date announces things too. Clearing the list afterwards leaves only
    // what the test's own action causes.
    void show(const QDateTime& date) {
        monthView()->goToDate(date);
        announcements.clear();
    }

    // Compares the full date and time, so pass local midnight, as local(y, m, d) gives. Grey days
    // of the neighbouring months are found as well; a day outside the grid gives null. Look the
    // cell up again after a month change instead of keeping the pointer.
    CalendarDayView* cellOf(const QDateTime& date) const {
        for (CalendarDayView* view : monthView()->dayViews())
            if (view->date() == date)
                return view;
        return nullptr;
    }

    void clickDay(const QDateTime& date) {
        CalendarDayView* cell = cellOf(date);
        // A failed assertion returns from this helper only; the calling test carries on without
        // the click.
        ASSERT_NE(cell, nullptr) << dayText(date).toStdString();
        QTest::mouseClick(cell, Qt::LeftButton);
    }

    // Checks that the month view, the calendar around it and the title agree. `selected` is
    // compared including its time of day.
    void expectShown(const QDateTime& firstOfMonth, const QDateTime& selected, const char* title) {
        EXPECT_EQ(monthView()->startDate(), firstOfMonth);
        EXPECT_EQ(calendar->startDate(), firstOfMonth);
        EXPECT_EQ(monthView()->currentlySelectedDate(), selected);
        EXPECT_EQ(calendar->currentTimePeriodLabel()->text(), title);
    }

    KeyRecordingWindow window;
    CalendarView* calendar = nullptr;
    QStringList announcements;
};

TEST_F(CalendarViewTest, CellsFillTheGridBelowTheWeekdayHeader) {
    show(local(2021, 5, 12));
    const std::vector<CalendarDayView*> cells = monthView()->dayViews();
    // 1 May 2021 is a Saturday. With Sunday first, the grid runs from 25 April to 5 June, which is
    // 6 weeks of 7 days.
    ASSERT_EQ(cells.size(), 42u);
    const int w = monthView()->width() / 7;
    // Six week rows plus the weekday header share the height, hence 7 and not 6.
    const int h = monthView()->height() / 7;
    EXPECT_EQ(cells[0]->geometry(), QRect(0, h, w, h));
    // Index 9 is 1 * 7 + 2: third column of the second week, which is the third row once the
    // header is counted.
    EXPECT_EQ(cells[9]->geometry(), QRect(2 * w, 2 * h, w, h));
    EXPECT_EQ(cells[0]->date(), local(2021, 4, 25));
    EXPECT_FALSE(cells[0]->active());
    // Indexes 0 to 5 hold 25 to 30 April, so index 6 is 1 May, the first active cell.
    EXPECT_TRUE(cells[6]->active());

    // Resizing keeps the grid filling the view; a four-row month makes taller rows.
    window.resize(420, 330);
    QCoreApplication::processEvents();
    EXPECT_EQ(monthView()->dayViews()[0]->width(), monthView()->width() / 7);
    // February 2015 starts on a Sunday and has 28 days, so it fills exactly four weeks; with the
    // header that makes five rows.
    show(local(2015, 2, 10));
    EXPECT_EQ(monthView()->dayViews().size(), 28u);
    EXPECT_EQ(monthView()->dayViews()[0]->height(), monthView()->height() / 5);
}

TEST_F(CalendarViewTest, CountsWrittenOnANewWeekCountReachTheCells) {
    // As the application does: the week count's observer recomputes the counts for the grid.
    QObject::connect(monthView(), &CalendarMonthlyView::weeksInMonthChanged, monthView(), [this] {
        // Relies on startDate() already being the new month when the week count is announced. If
        // it still were the old one, June would get 2 entries instead of 9.
        const bool june = monthView()->startDate() == local(2021, 6, 1);
        monthView()->setDateCountData({{"6/1", {june ? 9 : 2, 1}}});
    });
    show(local(2021, 5, 12));
    EXPECT_EQ(cellOf(local(2021, 6, 1))->entries(), 2); // grey, from the May grid's counts
    EXPECT_EQ(cellOf(local(2021, 6, 1))->flagged(), 1);
    // May takes six weeks and June five, so this step changes the week count and runs the observer
    // above.
    QTest::mouseClick(calendar->nextTimePeriodButton(), Qt::LeftButton);
    EXPECT_EQ(cellOf(local(2021, 6, 1))->entries(), 9);
    EXPECT_EQ(cellOf(local(2021, 6, 2))->entries(), 0);
}

TEST_F(CalendarViewTest, ClickingDaysOfThisAndTheNeighbouringMonths) {
    show(local(2021, 5, 12));
    clickDay(local(2021, 5, 20));
    expectShown(local(2021, 5, 1), local(2021, 5, 20), "May 2021");
    EXPECT_EQ(announcements, QStringList({"selected 2021-05-20"}));

    announcements.clear();
    clickDay(local(2021, 6, 5)); // grey, next month
    expectShown(local(2021, 6, 1), local(2021, 6, 5), "June 2021");
    // Going forward, the first of the new month is selected before the clicked day, and the
    // clicked day is announced twice. Going back to May below, the first of the month is not
    // announced.
    EXPECT_EQ(announcements,
              QStringList({"weeks 5", "selected 2021-06-01", "selected 2021-06-05", "selected 2021-06-05"}));
    EXPECT_TRUE(cellOf(local(2021, 6, 5))->active());

    announcements.clear();
    clickDay(local(2021, 5, 30)); // grey, previous month
    expectShown(local(2021, 5, 1), local(2021, 5, 30), "May 2021");
    EXPECT_EQ(announcements, QStringList({"weeks 6", "selected 2021-05-30", "selected 2021-05-30"}));
}

TEST_F(CalendarViewTest, ButtonsMoveAMonthAndSelectItsFirst) {
    show(local(2021, 12, 15));
    QTest::mouseClick(calendar->nextTimePeriodButton(), Qt::LeftButton);
    expectShown(local(2022, 1, 1), local(2022, 1, 1), "January 2022");
    EXPECT_EQ(announcements, QStringList({"weeks 6", "selected 2022-01-01"}));

    // The first click returns to December 2021, the second goes on to November, so the year
    // boundary is crossed in both directions.
    QTest::mouseClick(calendar->previousTimePeriodButton(), Qt::LeftButton);
    QTest::mouseClick(calendar->previousTimePeriodButton(), Qt::LeftButton);
    expectShown(local(2021, 11, 1), local(2021, 11, 1), "November 2021");
    EXPECT_EQ(calendar->previousTimePeriodButton()->iconSize(), QSize(8, 8));
    EXPECT_FALSE(calendar->previousTimePeriodButton()->icon().isNull());
    EXPECT_FALSE(calendar->nextTimePeriodButton()->icon().isNull());
}

TEST_F(CalendarViewTest, TodayButtonShowsTheCurrentMonthAndSelectsNow) {
    show(local(2019, 3, 3));
    // Taken before the click, so it is a lower bound for the selection, which keeps the time of
    // day and is not cut to midnight.
    const QDateTime before = QDateTime::currentDateTime();
    QTest::mouseClick(calendar->todayButton(), Qt::LeftButton);
    EXPECT_EQ(monthView()->startDate(), QDate(before.date().year(), before.date().month(), 1).startOfDay());
    EXPECT_GE(monthView()->currentlySelectedDate(), before);
    ASSERT_EQ(announcements.size(), 2);
    // The number of weeks depends on the month in which the test runs, so only the kind of
    // announcement is checked. Here it follows the selection, whereas the month buttons announce
    // it first.
    EXPECT_TRUE(announcements[1].startsWith("weeks"));
}

// One key press: the date selected before it, then the month, selection and title expected after
// it. `name` becomes the last part of the test's name, so it must be unique and free of spaces.
struct KeyCase {
    const char* name;
    QDateTime selected;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QDateTime shownMonth, selectedAfter;
    const char* title;
};

// The base fixture already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CalendarKeysTest : public CalendarViewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CalendarKeysTest, MoveTheSelection) {
    const KeyCase& c = GetParam();
    show(c.selected);
    QTest::keyClick(calendar, c.key, c.modifiers);
    expectShown(c.shownMonth, c.selectedAfter, c.title);
    EXPECT_TRUE(window.keys.isEmpty());
}

// Left and Right move by one day, Up and Down by seven: 12 May becomes 5 May, 28 May becomes 4
// June. With Ctrl, Left and Right move by a month and select its first day, so 20 December leads
// to 1 January and not to 20 January.
INSTANTIATE_TEST_SUITE_P(
    Keys, CalendarKeysTest,
    ::testing::Values(
        KeyCase{"LeftOnTheFirst",
                local(2021, 5, 1),
                Qt::Key_Left,
                {},
                local(2021, 4, 1),
                local(2021, 4, 30),
                "April 2021"},
        KeyCase{"RightOnNewYearsEve",
                local(2021, 12, 31),
                Qt::Key_Right,
                {},
                local(2022, 1, 1),
                local(2022, 1, 1),
                "January 2022"},
        KeyCase{"Up", local(2021, 5, 12), Qt::Key_Up, {}, local(2021, 5, 1), local(2021, 5, 5), "May 2021"},
        KeyCase{"DownIntoNextMonth",
                local(2021, 5, 28),
                Qt::Key_Down,
                {},
                local(2021, 6, 1),
                local(2021, 6, 4),
                "June 2021"},
        KeyCase{"CtrlRightIsNextMonth", local(2021, 12, 20), Qt::Key_Right, Qt::ControlModifier,
                local(2022, 1, 1), local(2022, 1, 1), "January 2022"},
        KeyCase{"CtrlLeftIsPreviousMonth", local(2022, 1, 20), Qt::Key_Left, Qt::ControlModifier,
                local(2021, 12, 1), local(2021, 12, 1), "December 2021"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CalendarViewTest, OtherKeysAreConsumedWithoutEffect) {
    show(local(2021, 5, 12));
    int shortcutFired = 0;
    // Both shortcuts live on the stack although the window is their parent. They are destroyed
    // before the window is, which removes them from its children, and before the counter their
    // handlers write to.
    QShortcut windowShortcut(QKeySequence(Qt::Key_Left), &window);
    QObject::connect(&windowShortcut, &QShortcut::activated, [&] { ++shortcutFired; });
    QShortcut ctrlRight(QKeySequence(Qt::CTRL | Qt::Key_Right), &window);
    QObject::connect(&ctrlRight, &QShortcut::activated, [&] { ++shortcutFired; });

    for (Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_PageUp})
        QTest::keyClick(calendar, key);
    QTest::keyClick(calendar, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_TRUE(window.keys.isEmpty());
    EXPECT_TRUE(announcements.isEmpty());
    expectShown(local(2021, 5, 1), local(2021, 5, 12), "May 2021");

    // The calendar's own keys beat a window shortcut while it has the focus.
    QTest::keyClick(calendar, Qt::Key_Left);
    // Qt offers a key to the focused widget as a shortcut override before it triggers a shortcut.
    // Checking the moved selection as well as the counter shows that the key really arrived at the
    // calendar.
    EXPECT_EQ(monthView()->currentlySelectedDate(), local(2021, 5, 11));
    QTest::keyClick(calendar, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(monthView()->currentlySelectedDate(), local(2021, 6, 1));
    EXPECT_EQ(shortcutFired, 0);
}

TEST_F(CalendarViewTest, ClickingADayKeepsTheKeysOnTheCalendar) {
    show(local(2021, 5, 12));
    auto* other = new QToolButton(&window);
    window.layout()->addWidget(other);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setFocus();
    clickDay(local(2021, 5, 14));
    // Keys go to the focused widget, so a cell that took the focus itself would fail here.
    EXPECT_TRUE(calendar->hasFocus());
}

TEST_F(CalendarViewTest, PickerIsFollowedLiveAndOnClose) {
    show(local(2021, 5, 12));
    QTest::mouseClick(calendar->currentTimePeriodLabel(), Qt::LeftButton);
    ASSERT_NE(calendar->popover(), nullptr);
    QDateEdit* picker = calendar->popover()->monthYearPicker();
    EXPECT_EQ(picker->objectName(), "monthYearPicker");
    // The picker starts at the first of the shown month, not at the selected 12th.
    EXPECT_EQ(picker->date(), QDate(2021, 5, 1));

    picker->setDate(QDate(2019, 2, 1));
    expectShown(local(2019, 2, 1), local(2019, 2, 1), "February 2019");
    EXPECT_EQ(announcements, QStringList({"selected 2019-02-01", "weeks 5"}));

    announcements.clear();
    picker->setDate(QDate(2019, 3, 1));
    calendar->popover()->close();
    // Lets work deferred by the close run before the popover is expected to be gone. `picker` must
    // not be used from here on.
    QCoreApplication::processEvents();
    EXPECT_EQ(calendar->popover(), nullptr);
    expectShown(local(2019, 3, 1), local(2019, 3, 1), "March 2019");
    // Once live, once for the close.
    EXPECT_EQ(announcements,
              QStringList({"selected 2019-03-01", "weeks 6", "selected 2019-03-01", "weeks 6"}));
}

TEST_F(CalendarViewTest, TitleAndHeaderFollowAMondayFirstLocale) {
    // Destroyed at the end of the test body, before the fixture's own locale object, so the
    // defaults are restored in reverse order.
    const ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
    show(local(2021, 8, 15));
    calendar->refreshTitle();
    EXPECT_EQ(calendar->currentTimePeriodLabel()->text(), "August 2021");
    // August is spelled the same in English and German; March is the month that shows the title is
    // translated.
    show(local(2021, 3, 15));
    EXPECT_EQ(calendar->currentTimePeriodLabel()->text(), "März 2021");
    // With Sunday first, this grid would begin on 28 February instead.
    EXPECT_EQ(monthView()->dayViews()[0]->date(), local(2021, 3, 1)); // a Monday
}

} // namespace
} // namespace camdeck
