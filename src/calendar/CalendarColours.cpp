#include "calendar/CalendarColours.h"

namespace camdeck::calendar_colours {

QColor accentBlue() {
    return QColor(0x48, 0x81, 0xd1);
}
QColor flagRed() {
    return QColor(0xe4, 0x5d, 0x4d);
}
QColor mutedGrey() {
    return QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f);
}

DayNumberTone dayNumberTone(bool isToday, bool isSelected, bool isActive) {
    if (isSelected)
        return DayNumberTone::White;
    if (isToday)
        return DayNumberTone::Accent;
    return isActive ? DayNumberTone::ControlText : DayNumberTone::DisabledControlText;
}

QColor dayNumberColour(DayNumberTone tone, const QPalette& palette) {
    switch (tone) {
    case DayNumberTone::ControlText:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case DayNumberTone::DisabledControlText:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case DayNumberTone::White:
        return Qt::white;
    case DayNumberTone::Accent:
        return accentBlue();
    }
    return palette.color(QPalette::WindowText);
}

QColor countMarkColour(bool flagged, bool isSelected) {
    if (flagged)
        return flagRed();
    return isSelected ? QColor(Qt::white) : mutedGrey();
}

} // namespace camdeck::calendar_colours
