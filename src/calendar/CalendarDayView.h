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

    void setDay(const QDateTime& date, bool active, int entries, int flagged);
    void setDelegate(CalendarDayViewDelegate* delegate) { delegate_ = delegate; }

    QDateTime date() const { return date_; }
    bool active() const { return active_; }
    int entries() const { return entries_; }
    int flagged() const { return flagged_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QDateTime date_;
    bool active_ = false;
    int entries_ = 0;
    int flagged_ = 0;
    CalendarDayViewDelegate* delegate_ = nullptr;
};

} // namespace camdeck
