// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours written as hexadecimal text: "4881d1", "#fa0", "80ff0000" (alpha first).

#include <QColor>
#include <QStringView>

namespace camdeck::platform {

// Total: any text gives a colour. Characters that are neither letters nor digits are trimmed from
// both ends; 3 digits are doubled (RGB), 6 are RRGGBB, 8 are AARRGGBB. Any other length gives the
// nearly transparent black (1, 1, 0, alpha 1 on the 0-255 scale).
QColor hexColor(QStringView text);

} // namespace camdeck::platform
