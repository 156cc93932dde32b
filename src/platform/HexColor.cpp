// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HexColor.h"

#include <QChar>

namespace camdeck::platform {
namespace {

// Turns any text into a colour in three steps: trim both ends to letters and digits, read the
// leading hexadecimal digits into one number, then let the trimmed length choose how that number
// splits into channels. Trimming works on whole code points, so a surrogate pair is never cut in
// half.
bool isLetterOrDigit(char32_t c) {
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// The code point that ends at `end` (exclusive), with the number of UTF-16 units it takes.
std::pair<char32_t, int> codePointBefore(QStringView text, qsizetype end) {
    const QChar last = text[end - 1];
    if (last.isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return {QChar::surrogateToUcs4(text[end - 2], last), 2};
    return {last.unicode(), 1};
}

std::pair<char32_t, int> codePointAt(QStringView text, qsizetype at) {
    const QChar first = text[at];
    if (first.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(first, text[at + 1]), 2};
    return {first.unicode(), 1};
}

QStringView trimmedToLettersAndDigits(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        const auto [c, units] = codePointAt(text, begin);
        if (isLetterOrDigit(c))
            break;
        begin += units;
    }
    // Stops at `begin`, so text without a letter or digit becomes empty and ends in the default
    // colour.
    while (end > begin) {
        const auto [c, units] = codePointBefore(text, end);
        if (isLetterOrDigit(c))
            break;
        end -= units;
    }
    return text.sliced(begin, end - begin);
}

// Leading hexadecimal digits as an unsigned 32-bit number; stops at the first other character.
quint32 scanHex(QStringView text) {
    quint32 value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            break;
        // Once another shift would push out the top digit, the value sticks at the maximum instead
        // of wrapping. This takes more than 8 digits, a length hexColor gives the default colour
        // anyway.
        value = value > 0x0FFFFFFF ? 0xFFFFFFFF : (value << 4) | quint32(digit);
    }
    return value;
}

} // namespace

QColor hexColor(QStringView text) {
    const QStringView digits = trimmedToLettersAndDigits(text);
    const quint32 v = scanHex(digits);
    // The length counts all trimmed characters, not just those scanHex accepted: "12z" has length
    // 3 and value 0x12, giving (0, 17, 34).
    switch (digits.size()) {
    case 3:
        // Multiplying by 17 doubles a hex digit: "fa0" gives 15 * 17 = 255, 10 * 17 = 170 and 0.
        return QColor(int((v >> 8) & 0xF) * 17, int((v >> 4) & 0xF) * 17, int(v & 0xF) * 17, 255);
    case 6:
        return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), 255);
    case 8:
        // Alpha is in the top byte: "80ff0000" is red 255 with alpha 128.
        return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int(v >> 24));
    default:
        return QColor(1, 1, 0, 1);
    }
}

} // namespace camdeck::platform
