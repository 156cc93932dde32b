// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace camdeck::media {

namespace {

using Wide = __int128;

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int32Max = std::numeric_limits<std::int32_t>::max();

// value * to / from, rounded to nearest (halves away from zero).
Wide rescaleRounded(std::int64_t value, std::int64_t from, std::int64_t to) {
    // A 64-bit value times a 32-bit scale needs up to 95 bits, hence the wide type.
    const Wide product = static_cast<Wide>(value) * to;
    const Wide half = from / 2;
    // Division truncates towards zero, so negatives are rounded as positives and negated back: 3/2
    // s in whole seconds gives (3 + 1) / 2 = 2, and -3/2 s gives -2.
    return product >= 0 ? (product + half) / from : -((-product + half) / from);
}

// Saturates instead of wrapping. The range is symmetric, so a result can always be negated.
std::int64_t clampToInt64(Wide v) {
    if (v > int64Max) {
        return int64Max;
    }
    if (v < -int64Max) {
        return -int64Max;
    }
    return static_cast<std::int64_t>(v);
}

// The time scale both operands can be written in: their least common multiple when it fits, else the
// finer scale (the sum is then rounded to it).
std::int32_t commonScale(std::int32_t a, std::int32_t b) {
    // Scales 600 and 1000 meet at 3000. For 90000 and 1000000000 the multiple is 9000000000, too
    // large for 32 bits, so the finer 1000000000 is used.
    const std::int64_t lcm = std::lcm(static_cast<std::int64_t>(a), static_cast<std::int64_t>(b));
    return lcm <= int32Max ? static_cast<std::int32_t>(lcm) : std::max(a, b);
}

MediaTime combine(MediaTime a, MediaTime b, int sign) {
    if (!a.isValid() || !b.isValid()) {
        return MediaTime::invalid();
    }
    const std::int32_t scale = commonScale(a.timeScale, b.timeScale);
    const Wide av = rescaleRounded(a.value, a.timeScale, scale);
    const Wide bv = rescaleRounded(b.value, b.timeScale, scale);
    // The sum is formed in the wide type and clamped only afterwards. 1/2 + 1/3 becomes 3/6 + 2/6
    // = 5/6.
    return {clampToInt64(av + sign * bv), scale};
}

} // namespace

MediaTime MediaTime::fromSeconds(double seconds, std::int32_t preferredTimeScale) {
    if (!std::isfinite(seconds) || preferredTimeScale <= 0) {
        return invalid();
    }
    const double ticks = std::round(seconds * preferredTimeScale);
    // The limit lies just under 2^63, since casting a double outside the int64 range is undefined.
    if (std::fabs(ticks) >= 9.2e18) {
        return invalid();
    }
    return {static_cast<std::int64_t>(ticks), preferredTimeScale};
}

MediaTime MediaTime::convertScale(std::int32_t scale) const {
    if (!isValid() || scale <= 0) {
        return invalid();
    }
    return {clampToInt64(rescaleRounded(value, timeScale, scale)), scale};
}

std::int64_t MediaTime::floorTicks(std::int32_t scale) const {
    if (!isValid() || scale <= 0) {
        // An invalid time looks the same as tick 0 here, so a caller that must tell them apart
        // checks isValid() first.
        return 0;
    }
    const Wide product = static_cast<Wide>(value) * scale;
    Wide q = product / timeScale;
    // Division has truncated towards zero, which is one too high for a negative value with a
    // remainder: -1/2 s in whole seconds gives 0, corrected to -1.
    if (product % timeScale != 0 && product < 0) {
        --q;
    }
    return clampToInt64(q);
}

MediaTime operator+(MediaTime a, MediaTime b) {
    return combine(a, b, 1);
}
MediaTime operator-(MediaTime a, MediaTime b) {
    return combine(a, b, -1);
}

int compare(const MediaTime& a, const MediaTime& b) {
    if (!a.isValid() || !b.isValid()) {
        return static_cast<int>(a.isValid()) - static_cast<int>(b.isValid());
    }
    // Cross-multiplying avoids any rounding, and positive scales keep the order.
    const Wide left = static_cast<Wide>(a.value) * b.timeScale;
    const Wide right = static_cast<Wide>(b.value) * a.timeScale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

std::string MediaTime::toString() const {
    if (!isValid()) {
        return "invalid";
    }
    return std::to_string(value) + "/" + std::to_string(timeScale);
}

MediaTime min(MediaTime a, MediaTime b) {
    // Invalid times sort first, so min returns an invalid operand, while max returns the valid
    // one.
    return b < a ? b : a;
}
MediaTime max(MediaTime a, MediaTime b) {
    return a < b ? b : a;
}

} // namespace camdeck::media
