// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One cell of the month grid: the day number, the selection highlight, today's colour, and the dots or
// bar that tell how many videos (and flagged videos) the day holds.

#include <QDateTime>
#include <QWidget>

namespace camdeck {

class CalendarDayViewDelegate;

class CalendarDayView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarDayView(QWidget* parent = nullptr);

    void setDay(const QDateTime& date, bool active, long long entries, long long flagged);
    void setDelegate(CalendarDayViewDelegate* delegate) { delegate_ = delegate; }

    QDateTime date() const { return date_; }
    bool active() const { return active_; }
    long long entries() const { return entries_; }
    long long flagged() const { return flagged_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QDateTime date_;
    bool active_ = false;
    long long entries_ = 0;
    long long flagged_ = 0;
    CalendarDayViewDelegate* delegate_ = nullptr;
};

} // namespace camdeck
