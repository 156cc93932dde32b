// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/FootageClock.h"

#include <QTimeZone>
#include <algorithm>

namespace camdeck::telemetry {
namespace {

// Converts a wall clock to and from the bytes of its message: the UUID followed by a fixed-length
// text. Both directions check the same text length, so what the writer makes is what the reader
// accepts. Date and time are kept under UTC in both, which has no daylight-saving gap to shift
// them.
constexpr std::size_t clockLength = 23;

} // namespace

std::vector<std::uint8_t> footageClockPayload(const QDateTime& wallClock) {
    if (!wallClock.isValid())
        return {};
    const QByteArray text = QDateTime(wallClock.date(), wallClock.time(), QTimeZone::utc())
                                .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                                .toLatin1();
    if (std::size_t(text.size()) != clockLength)
        return {}; // a year outside 0..9999
    std::vector<std::uint8_t> payload(footageClockUuid.begin(), footageClockUuid.end());
    payload.insert(payload.end(), text.begin(), text.end());
    return payload;
}

QDateTime footageClockFromPayload(Bytes payload) {
    // The size is compared first, so the UUID comparison cannot run past a short payload.
    if (payload.size() != footageClockUuid.size() + clockLength ||
        !std::equal(footageClockUuid.begin(), footageClockUuid.end(), payload.begin()))
        return {};
    const Bytes text = payload.subspan(footageClockUuid.size());
    // Only printable ASCII goes on, one character per byte, so the fixed positions used below
    // hold.
    if (!std::all_of(text.begin(), text.end(), [](std::uint8_t c) { return c >= 0x20 && c < 0x7f; }))
        return {};
    const QString clock =
        QString::fromLatin1(reinterpret_cast<const char*>(text.data()), qsizetype(text.size()));
    // Date and time apart: read as one through the computer's zone, a wall clock in its
    // daylight-saving gap would not exist.
    const QDate date = QDate::fromString(clock.left(10), QStringLiteral("yyyy-MM-dd"));
    // Characters 0 to 9 are the date and 11 to 22 the time; the separator at 10 is checked on its
    // own.
    const QTime time = QTime::fromString(clock.mid(11), QStringLiteral("HH:mm:ss.zzz"));
    if (clock[10] != u'T' || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

} // namespace camdeck::telemetry
