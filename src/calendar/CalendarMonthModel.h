// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calendar's state and navigation without any widget: the shown month (`startDate`), the selected
// day, the per-day counts and the cells built from them. Both observable properties announce every
// assignment synchronously, even of an equal value; the order of the announcements is part of the
// contract (a new week count must reach its observer, which recomputes the counts, before the cells
// are built from those counts).

#include "calendar/DateCountData.h"
#include "calendar/MonthGrid.h"

#include <QDateTime>
#include <QObject>
#include <vector>

namespace camdeck {

struct DayCellData {
    GridCell cell;
    long long entries = 0; // eventCount of the cell's counts key
    long long flagged = 0; // flagCount
};

class CalendarMonthModel : public QObject {
    Q_OBJECT
public:
    explicit CalendarMonthModel(QObject* parent = nullptr);

    // The moment the calendar was created; the cell marked as today stays this day until a restart.
    QDateTime today() const { return today_; }

    QDateTime startDate() const { return startDate_; }
    void setStartDate(const QDateTime& date); // any instant; the next rebuild moves it to the first
    int startOffset() const { return startOffset_; }

    const DateCountData& dateCountData() const { return dateCountData_; }
    void setDateCountData(DateCountData counts) { dateCountData_ = std::move(counts); }

    QDateTime currentlySelectedDate() const { return currentlySelectedDate_; }
    void setCurrentlySelectedDate(const QDateTime& date);
    int weeksInMonth() const { return weeksInMonth_; }
    void setWeeksInMonth(int weeks);

    const std::vector<DayCellData>& cells() const { return cells_; }

    static QDateTime firstOfMonthForDate(const QDateTime& date);

    // Rebuild the cells for the month of `startDate`.
    void reloadMonth();
    // Move one month; the selection is not touched.
    void showNextMonth();
    void showPreviousMonth();
    void showNextMonthSelecting(QDateTime date);
    // Move one month and select its first day (the buttons and Ctrl-arrows).
    void goToNextTimePeriod();
    void goToPreviousTimePeriod();
    void goToDate(QDateTime date);
    void goToToday();
    // A click on the cell showing `date` (taken by value: the rebuild it causes replaces the cells).
    void selectDay(QDateTime date, bool active);
    // The arrow keys: step the selection by whole days; nothing without a selection.
    void moveSelectionByDays(int days);

signals:
    void currentlySelectedDateChanged(const QDateTime& date);
    void weeksInMonthChanged(int weeks);
    void monthReloaded(); // cells() were rebuilt

private:
    void moveMonth(int months);

    QDateTime today_;
    QDateTime startDate_;
    int startOffset_ = 0;
    DateCountData dateCountData_;
    QDateTime currentlySelectedDate_;
    int weeksInMonth_ = 0;
    std::vector<DayCellData> cells_;
};

} // namespace camdeck
