// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours of the calendar's drawing (the application palette), and which one a day number takes.

#include "platform/Palette.h"

#include <QColor>

namespace camdeck::calendar_colours {

using platform::accentBlue; // selection fill, today's number
using platform::flagRed;    // flagged dots and the bar's flagged share
using platform::mutedGrey;  // weekday letters, unflagged dots and bar

enum class DayNumberTone { ControlText, DisabledControlText, White, Accent };
DayNumberTone dayNumberTone(bool isToday, bool isSelected, bool isActive);
QColor dayNumberColour(DayNumberTone tone);

// Unflagged marks turn white on the blue selection; flagged marks stay red.
QColor countMarkColour(bool flagged, bool isSelected);

} // namespace camdeck::calendar_colours
