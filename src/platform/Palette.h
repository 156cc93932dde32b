// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's colours. The three fixed ones are created once, on first use, from any thread;
// the system ones follow the application's palette at each call.

#include <QColor>

namespace camdeck::platform {

const QColor& accentBlue(); // selection fill, today's day number
const QColor& flagRed();    // flag dots and bar
const QColor& mutedGrey();  // weekday letters, unflagged dots and bar

QColor white();
QColor controlText();         // day numbers of the shown month
QColor disabledControlText(); // day numbers of neighbouring months

} // namespace camdeck::platform
