// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/CalendarColours.h"

namespace camdeck::calendar_colours {

// Picks a day number's tone from the cell's state, then turns tones and marks into palette
// colours; the choice is kept apart from the colours themselves.
DayNumberTone dayNumberTone(bool isToday, bool isSelected, bool isActive) {
    // Selection comes before today: the accent blue also fills the selection, so today's number
    // would vanish on it.
    if (isSelected)
        return DayNumberTone::White;
    if (isToday)
        return DayNumberTone::Accent;
    return isActive ? DayNumberTone::ControlText : DayNumberTone::DisabledControlText;
}

QColor dayNumberColour(DayNumberTone tone) {
    switch (tone) {
    case DayNumberTone::ControlText:
        return platform::controlText();
    case DayNumberTone::DisabledControlText:
        return platform::disabledControlText();
    case DayNumberTone::White:
        return platform::white();
    case DayNumberTone::Accent:
        return accentBlue();
    }
    // Reached only by a value outside the enumerators.
    return platform::controlText();
}

QColor countMarkColour(bool flagged, bool isSelected) {
    if (flagged)
        return flagRed();
    return isSelected ? platform::white() : mutedGrey();
}

} // namespace camdeck::calendar_colours
