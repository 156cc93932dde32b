#pragma once
// The colours of the calendar's drawing, and which one a day number takes.

#include <QColor>
#include <QPalette>

namespace camdeck::calendar_colours {

QColor accentBlue(); // selection fill, today's number
QColor flagRed();    // flagged dots and the bar's flagged share
QColor mutedGrey();  // weekday letters, unflagged dots and bar

enum class DayNumberTone { ControlText, DisabledControlText, White, Accent };
DayNumberTone dayNumberTone(bool isToday, bool isSelected, bool isActive);
QColor dayNumberColour(DayNumberTone tone, const QPalette& palette);

// Unflagged marks turn white on the blue selection; flagged marks stay red.
QColor countMarkColour(bool flagged, bool isSelected);

} // namespace camdeck::calendar_colours
