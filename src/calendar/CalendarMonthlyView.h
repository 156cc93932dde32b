// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The month grid widget: the weekday header and one CalendarDayView per cell, laid out from the
// calendar's month model. The application observes `currentlySelectedDate` and `weeksInMonth` through
// the two change signals (emitted synchronously on every assignment, also of an equal value) and hands
// the per-day counts in through setDateCountData(), typically from the weeksInMonth handler.

#include "calendar/CalendarDayViewDelegate.h"
#include "calendar/CalendarMonthModel.h"

#include <QWidget>
#include <vector>

namespace camdeck {

class CalendarDayView;

class CalendarMonthlyView : public QWidget, public CalendarDayViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QDateTime currentlySelectedDate READ currentlySelectedDate WRITE setCurrentlySelectedDate
                   NOTIFY currentlySelectedDateChanged)
    Q_PROPERTY(int weeksInMonth READ weeksInMonth WRITE setWeeksInMonth NOTIFY weeksInMonthChanged)
public:
    explicit CalendarMonthlyView(QWidget* parent = nullptr);

    CalendarMonthModel& model() { return model_; }
    const CalendarMonthModel& model() const { return model_; }

    QDateTime today() const override { return model_.today(); }
    QDateTime startDate() const { return model_.startDate(); }
    void setStartDate(const QDateTime& date) { model_.setStartDate(date); }
    int startOffset() const { return model_.startOffset(); }
    const DateCountData& dateCountData() const { return model_.dateCountData(); }
    void setDateCountData(DateCountData counts) { model_.setDateCountData(std::move(counts)); }
    QDateTime currentlySelectedDate() const override { return model_.currentlySelectedDate(); }
    void setCurrentlySelectedDate(const QDateTime& date) { model_.setCurrentlySelectedDate(date); }
    int weeksInMonth() const { return model_.weeksInMonth(); }
    void setWeeksInMonth(int weeks) { model_.setWeeksInMonth(weeks); }

    void reloadMonth() { model_.reloadMonth(); }
    void showNextMonth() { model_.showNextMonth(); }
    void showPreviousMonth() { model_.showPreviousMonth(); }
    void showNextMonthSelecting(const QDateTime& date) { model_.showNextMonthSelecting(date); }
    void goToDate(const QDateTime& date) { model_.goToDate(date); }
    void goToToday() { model_.goToToday(); }

    // The cells of the shown month, in grid order.
    std::vector<CalendarDayView*> dayViews() const;

    void dayViewClicked(QDateTime date, bool active) override;

signals:
    void currentlySelectedDateChanged(const QDateTime& date);
    void weeksInMonthChanged(int weeks);
    void monthReloaded(); // the cells were rebuilt (after every month move, goToDate, today, reload)

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildDayViews();
    void placeDayViews();
    void redrawDayViews();

    CalendarMonthModel model_;
    std::vector<CalendarDayView*> dayViews_; // a pool; only the first 7 * weeksInMonth are shown
    int shownDayViews_ = 0;
};

} // namespace camdeck
