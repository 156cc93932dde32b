// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rational media time: a 64-bit count of 1/timeScale seconds. Arithmetic stays exact on a common time
// scale when one fits in 32 bits; otherwise it rounds to the finer of the two scales.

#include <cstdint>
#include <string>

namespace camdeck::media {

struct MediaTime {
    std::int64_t value = 0;
    std::int32_t timeScale = 0; // 0 marks an invalid time

    constexpr MediaTime() = default;
    constexpr MediaTime(std::int64_t v, std::int32_t scale) : value(v), timeScale(scale > 0 ? scale : 0) {
        if (timeScale == 0) {
            value = 0;
        }
    }

    static constexpr MediaTime invalid() { return {}; }
    static constexpr MediaTime zero() { return {0, 1}; }
    // Rounds to the nearest tick of `preferredTimeScale`; a non-finite number or a scale <= 0 gives an
    // invalid time.
    static MediaTime fromSeconds(double seconds, std::int32_t preferredTimeScale);

    constexpr bool isValid() const { return timeScale > 0; }
    double seconds() const { return isValid() ? static_cast<double>(value) / timeScale : 0.0; }
    // The same time in ticks of `scale`, rounded to the nearest tick (halves away from zero).
    MediaTime convertScale(std::int32_t scale) const;
    // Ticks of `scale`, rounded down: the tick interval that contains this time.
    std::int64_t floorTicks(std::int32_t scale) const;

    // Invalid when either side is invalid.
    friend MediaTime operator+(MediaTime a, MediaTime b);
    friend MediaTime operator-(MediaTime a, MediaTime b);
    MediaTime& operator+=(MediaTime other) { return *this = *this + other; }
    MediaTime& operator-=(MediaTime other) { return *this = *this - other; }

    // Exact comparison across time scales: negative, zero or positive as a is before, at or after b.
    // Invalid times order before every valid one and equal each other. (Written without <=>: Qt's moc
    // cannot read <compare> ahead of other headers.)
    friend int compare(const MediaTime& a, const MediaTime& b);
    friend bool operator==(const MediaTime& a, const MediaTime& b) { return compare(a, b) == 0; }
    friend bool operator!=(const MediaTime& a, const MediaTime& b) { return compare(a, b) != 0; }
    friend bool operator<(const MediaTime& a, const MediaTime& b) { return compare(a, b) < 0; }
    friend bool operator<=(const MediaTime& a, const MediaTime& b) { return compare(a, b) <= 0; }
    friend bool operator>(const MediaTime& a, const MediaTime& b) { return compare(a, b) > 0; }
    friend bool operator>=(const MediaTime& a, const MediaTime& b) { return compare(a, b) >= 0; }

    // "value/timeScale" (e.g. "12500/10000"), or "invalid".
    std::string toString() const;
};

MediaTime min(MediaTime a, MediaTime b);
MediaTime max(MediaTime a, MediaTime b);

} // namespace camdeck::media
