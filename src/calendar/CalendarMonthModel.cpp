// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/CalendarMonthModel.h"

#include "calendar/UserCalendar.h"

namespace camdeck {

// Keeps the shown month and the selection apart: navigation changes `startDate_`, and
// reloadMonth() then turns it into cells and announces them. Construction selects the present
// moment but builds no cells, so the grid stays empty until the first reloadMonth(). goToDate()
// and goToToday() announce the selection before the rebuild, while the next and previous steps
// announce it after.
CalendarMonthModel::CalendarMonthModel(QObject* parent)
    : QObject(parent), today_(QDateTime::currentDateTime()), startDate_(firstOfMonthForDate(today_)),
      currentlySelectedDate_(today_) {}

void CalendarMonthModel::setStartDate(const QDateTime& date) {
    // A month needs a year and a month; an invalid date would leave nothing to show.
    Q_ASSERT(date.isValid());
    if (date.isValid())
        startDate_ = date;
}

void CalendarMonthModel::setCurrentlySelectedDate(const QDateTime& date) {
    // Stored before the signal, so a handler that reads the property back gets the new day.
    currentlySelectedDate_ = date;
    emit currentlySelectedDateChanged(date);
}

void CalendarMonthModel::setWeeksInMonth(int weeks) {
    weeksInMonth_ = weeks;
    emit weeksInMonthChanged(weeks);
}

QDateTime CalendarMonthModel::firstOfMonthForDate(const QDateTime& date) {
    if (!date.isValid())
        return {};
    return UserCalendar().firstOfMonth(date);
}

void CalendarMonthModel::reloadMonth() {
    const UserCalendar calendar;
    MonthGrid grid = monthGrid(calendar, startDate_);
    startDate_ = grid.startDate;
    startOffset_ = grid.startOffset;
    // The observer recomputes dateCountData for this grid inside this call; the cells below must see it.
    setWeeksInMonth(grid.weeksInMonth);

    cells_.clear();
    cells_.reserve(grid.cells.size());
    for (GridCell& cell : grid.cells) {
        // A day without an entry in the counts yields a default VideoInfo, so it shows zero. The
        // lookup precedes the move below, which takes the key away with the cell.
        const VideoInfo counts = dateCountData_.value(cell.countsKey);
        cells_.push_back({std::move(cell), counts.eventCount, counts.flagCount});
    }
    emit monthReloaded();
}

void CalendarMonthModel::moveMonth(int months) {
    const UserCalendar calendar;
    // Going to the first before adding months keeps a day such as the 31st out of the step, as the
    // next month may lack it.
    startDate_ = calendar.firstOfMonth(calendar.addMonths(calendar.firstOfMonth(startDate_), months));
    reloadMonth();
}

void CalendarMonthModel::showNextMonth() {
    moveMonth(1);
}

void CalendarMonthModel::showPreviousMonth() {
    moveMonth(-1);
}

void CalendarMonthModel::showNextMonthSelecting(QDateTime date) {
    showNextMonth();
    setCurrentlySelectedDate(startDate_);
    // Observers hear two selections here, the month's first day and then `date`.
    setCurrentlySelectedDate(date);
}

void CalendarMonthModel::goToNextTimePeriod() {
    showNextMonth();
    setCurrentlySelectedDate(startDate_);
}

void CalendarMonthModel::goToPreviousTimePeriod() {
    showPreviousMonth();
    setCurrentlySelectedDate(startDate_);
}

void CalendarMonthModel::goToDate(QDateTime date) {
    if (!date.isValid())
        return;
    const UserCalendar calendar;
    startDate_ = calendar.firstOfMonth(date);
    setCurrentlySelectedDate(calendar.startOfDay(date));
    reloadMonth();
}

void CalendarMonthModel::goToToday() {
    const QDateTime now = QDateTime::currentDateTime();
    startDate_ = UserCalendar().firstOfMonth(now);
    // Keeps the time of day, unlike goToDate(), which selects the start of the day.
    setCurrentlySelectedDate(now);
    reloadMonth();
}

void CalendarMonthModel::selectDay(QDateTime date, bool active) {
    if (!active) {
        // With March shown, a cell for 28 February lies before `startDate_` and moves back; one
        // for 2 April moves forward.
        if (date < startDate_) {
            showPreviousMonth();
            setCurrentlySelectedDate(date);
        } else {
            showNextMonthSelecting(date);
        }
    }
    setCurrentlySelectedDate(date);
}

void CalendarMonthModel::moveSelectionByDays(int days) {
    if (!currentlySelectedDate_.isValid())
        return;
    goToDate(UserCalendar().addDays(currentlySelectedDate_, days));
}

} // namespace camdeck
