// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/CalendarKeys.h"

namespace camdeck {

// Turns a key and its modifiers into an action value without touching the calendar, so the caller
// does the moving. Only the left and right arrows look at Ctrl; up and down step a week with or
// without it, and a keypad arrow counts as an arrow.
CalendarKeyAction calendarKeyAction(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Up:
        // One grid row up: from the 15th to the 8th.
        return {CalendarKeyAction::StepDays, -7};
    case Qt::Key_Down:
        return {CalendarKeyAction::StepDays, 7};
    case Qt::Key_Left:
        return ctrl ? CalendarKeyAction{CalendarKeyAction::PreviousMonth}
                    : CalendarKeyAction{CalendarKeyAction::StepDays, -1};
    case Qt::Key_Right:
        return ctrl ? CalendarKeyAction{CalendarKeyAction::NextMonth}
                    : CalendarKeyAction{CalendarKeyAction::StepDays, 1};
    default:
        // Other keys of the numeric keypad only redraw; everything else does nothing.
        return modifiers.testFlag(Qt::KeypadModifier) ? CalendarKeyAction{CalendarKeyAction::Redraw}
                                                      : CalendarKeyAction{};
    }
}

} // namespace camdeck
