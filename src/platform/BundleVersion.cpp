// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BundleVersion.h"

#include <limits>

#ifndef CAMDECK_BUNDLE_VERSION
// Supplies the build number as text, "1" unless the build defines the macro, and turns text of
// that kind into a range-checked 64-bit integer.
#define CAMDECK_BUNDLE_VERSION "1"
#endif

namespace camdeck::platform {

QString bundleVersion() {
    return QStringLiteral(CAMDECK_BUNDLE_VERSION);
}

std::optional<qint64> parseBundleVersion(const QString& text) {
    qsizetype at = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative || text.startsWith(QLatin1Char('+')))
        at = 1;
    if (at == text.size())
        return std::nullopt;
    // Accumulate towards the negative side, which holds one more value than the positive side.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Division rounds towards zero, so this catches the step below before it overflows: at
        // -922337203685477580 a further 8 still fits, a 9 is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    // Only the negative side holds this value; negating it would overflow.
    if (!negative && value == lowest)
        return std::nullopt;
    return negative ? value : -value;
}

} // namespace camdeck::platform
