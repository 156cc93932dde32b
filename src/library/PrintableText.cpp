// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/PrintableText.h"

namespace camdeck {

namespace {

// Escapes control characters in two forms of text: printableText goes through UTF-16 units,
// withJsonControlsEscaped through UTF-8 bytes, and both share this range test and the two-digit
// hex writer.
bool isC1(char16_t unit) {
    return unit >= 0x80 && unit <= 0x9f;
}

QString hex2(unsigned value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

} // namespace

QString printableText(QStringView text) {
    QString printable;
    printable.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // Surrogates lie far above these ranges, so a pair is copied unchanged, one unit at a
        // time.
        if (unit < 0x20 || unit == 0x7f)
            printable += QStringLiteral("\\x") + hex2(unit);
        else if (isC1(unit))
            printable += QStringLiteral("\\u00") + hex2(unit);
        else
            printable += c;
    }
    return printable;
}

QByteArray withJsonControlsEscaped(const QByteArray& json) {
    QByteArray escaped;
    escaped.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        // In UTF-8 the C1 controls are the two bytes C2 80 to C2 9F.
        if (byte == 0xc2 && i + 1 < json.size() && isC1(static_cast<unsigned char>(json[i + 1]))) {
            escaped += "\\u00" + hex2(static_cast<unsigned char>(json[++i])).toLatin1();
        } else if (byte == 0x7f) {
            escaped += "\\u007f";
        } else {
            escaped += char(byte);
        }
    }
    return escaped;
}

} // namespace camdeck
