// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Palette.h"

#include "platform/HexColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace camdeck::platform {

// Supplies the application's colours as functions. The fixed ones sit in function-local statics,
// built on the first call and handed out by reference, while the text colours are looked up in the
// application palette on each call and returned by value.
const QColor& accentBlue() {
    static const QColor color = hexColor(u"4881d1");
    return color;
}

const QColor& flagRed() {
    static const QColor color = hexColor(u"e45d4d");
    return color;
}

const QColor& mutedGrey() {
    static const QColor color = QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f);
    return color;
}

QColor white() {
    return QColor(Qt::white);
}

QColor controlText() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

QColor disabledControlText() {
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

} // namespace camdeck::platform
