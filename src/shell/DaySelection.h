#pragma once
// The calendar's part in the list: the shown month's start and the selected day. The month view of
// the calendar answers these once it sits in the window; until then this plain holder does.

#include <QDateTime>
#include <QObject>

namespace camdeck {

class DaySelection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QDateTime startDate() const { return startDate_; }
    void setStartDate(const QDateTime& date) { startDate_ = date; }

    QDateTime currentlySelectedDate() const { return selectedDate_; }
    // Announces every assignment, also of an equal value, as the month view does.
    void setCurrentlySelectedDate(const QDateTime& date) {
        selectedDate_ = date;
        emit currentlySelectedDateChanged(date);
    }

    void reloadMonth() { emit monthReloaded(); }

signals:
    void currentlySelectedDateChanged(const QDateTime& date);
    void monthReloaded();

private:
    QDateTime startDate_ = QDateTime::currentDateTime();
    QDateTime selectedDate_ = QDateTime::currentDateTime();
};

} // namespace camdeck
