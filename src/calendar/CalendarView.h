// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calendar placed in the window: the month title, the previous / today / next buttons, the month
// grid and the keyboard. It takes the focus so the arrow keys move the selection; while it has the
// focus it consumes every key. Ctrl-left and Ctrl-right move by a month.

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace camdeck {

class CalendarMonthlyView;
class MonthYearPopover;

class CalendarView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarView(QWidget* parent = nullptr);

    CalendarMonthlyView* monthView() const { return monthView_; }
    // The calendar currently shown: always the month view.
    CalendarMonthlyView* currentCalendarView() const { return currentCalendarView_; }
    // The shown month's first day; invalid without a current calendar view.
    QDateTime startDate() const;

    QLabel* currentTimePeriodLabel() const { return currentTimePeriodLabel_; }
    QToolButton* previousTimePeriodButton() const { return previousTimePeriodButton_; }
    QToolButton* nextTimePeriodButton() const { return nextTimePeriodButton_; }
    QToolButton* todayButton() const { return todayButton_; }
    // The open month-year popover, if any.
    MonthYearPopover* popover() const;

    QSize sizeHint() const override { return {280, 190}; }

    // Sets the title to the shown month ("MMMM yyyy" in the user's locale).
    void refreshTitle();

public slots:
    void goToNextTimePeriod();
    void goToPreviousTimePeriod();
    void goToToday();
    void showDateSelectionPanel();

protected:
    // A new locale (the application's LocaleChange reaches every widget) re-titles and rebuilds the month.
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void datePickerProposed(QDate date);
    void goToPickedMonth();

    CalendarMonthlyView* monthView_ = nullptr;
    CalendarMonthlyView* currentCalendarView_ = nullptr;
    QLabel* currentTimePeriodLabel_ = nullptr;
    QToolButton* previousTimePeriodButton_ = nullptr;
    QToolButton* nextTimePeriodButton_ = nullptr;
    QToolButton* todayButton_ = nullptr;
    QPointer<MonthYearPopover> popover_;
};

} // namespace camdeck
