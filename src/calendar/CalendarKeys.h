// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a key does to the calendar: the arrows step the selected day, Ctrl-left/right step the month.

#include <Qt>

namespace camdeck {

struct CalendarKeyAction {
    enum Kind { None, Redraw, StepDays, PreviousMonth, NextMonth } kind = None;
    int days = 0; // for StepDays
};

CalendarKeyAction calendarKeyAction(int key, Qt::KeyboardModifiers modifiers);

} // namespace camdeck
