// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text from a drive (a city in event.json, file and folder names) is printed as text: a control
// character in it could otherwise retitle or clear the terminal, move its cursor, or (OSC 52) write
// the clipboard. Every C0 control, DEL and every C1 control (U+0080 to U+009F, which terminals also
// obey) is shown escaped.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace camdeck {

// "\x1b" for a C0 control or DEL, "\u009b" for a C1 control; everything else as it is.
QString printableText(QStringView text);

// JSON as QJsonDocument writes it (C0 controls already escaped) with DEL and the C1 controls escaped
// too, as \u007f and \u0080 to \u009f. Both occur only inside strings, so the document means the same.
QByteArray withJsonControlsEscaped(const QByteArray& json);

} // namespace camdeck
