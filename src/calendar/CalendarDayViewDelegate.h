// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a day cell needs of the month view that created it.

#include <QDateTime>

namespace camdeck {

class CalendarDayViewDelegate {
public:
    virtual QDateTime today() const = 0;
    virtual QDateTime currentlySelectedDate() const = 0;
    // A click on the cell of `date`; `active` is false for days of the neighbouring months.
    virtual void dayViewClicked(QDateTime date, bool active) = 0;

protected:
    ~CalendarDayViewDelegate() = default;
};

} // namespace camdeck
