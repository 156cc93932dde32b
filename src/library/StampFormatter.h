// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A date pattern as the car's names and event.json use it: ICU syntax, the fixed locale "en_US_POSIX",
// non-lenient, whole-string matching, ASCII digits only, and the machine's time zone as it is when the
// formatter is made. Make a new one for each job so a changed time zone is followed; one object serves
// one thread.
//
// The car's clock need not follow the viewer's zone, so a stamp may name a wall-clock time the zone
// skips when its clocks go forward. Such a stamp is still footage: it is read with the UTC offset from
// before the change, and the reading keeps that offset so the same stamp is written back.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <unicode/uversion.h>
#include <vector>

U_NAMESPACE_BEGIN
class Calendar;
class SimpleDateFormat;
U_NAMESPACE_END

namespace camdeck {

// An instant read from a stamp and the UTC offset its wall-clock text was read with: the zone's offset
// at that instant, or inside a clock-change gap the offset from before the change.
struct StampReading {
    qint64 msecs;
    int utcOffsetSeconds;

    // The wall-clock time the text named, counted as if it were UTC: one value per distinct text.
    qint64 wallClockMSecs() const { return msecs + qint64(utcOffsetSeconds) * 1000; }
};

class StampFormatter {
public:
    explicit StampFormatter(const QString& pattern);
    StampFormatter(StampFormatter&&) noexcept;
    StampFormatter& operator=(StampFormatter&&) noexcept;
    ~StampFormatter();

    const QString& pattern() const { return pattern_; }

    // None unless the whole text matches the pattern.
    std::optional<StampReading> read(QStringView text) const;
    // Milliseconds since the epoch of read().
    std::optional<qint64> parseMSecs(QStringView text) const;
    std::optional<QDateTime> parse(QStringView text) const;

    // The instant with the formatter's UTC offset at that moment: a fixed point in time whose date()
    // and time() read as the local wall clock (a plain local QDateTime would follow later zone changes).
    QDateTime dateTime(qint64 msecsSinceEpoch) const;
    // The instant with the offset it was read with.
    static QDateTime dateTime(const StampReading& reading);

    QString format(qint64 msecsSinceEpoch) const;
    // A date with a fixed offset (as read() and dateTime() make them) is written as its own wall clock,
    // so a stamp read in a clock-change gap comes back unchanged; any other date in the zone in force.
    QString format(const QDateTime& instant) const;

private:
    // A numeric field at a fixed place of text written in ASCII digits exactly as the pattern lays it out.
    struct Field {
        int offset;
        int width;
        int calendarField;
    };

    bool mayEndInNumber(QStringView text) const;
    std::optional<StampReading> parseFixedDigits(QStringView text) const;
    std::optional<StampReading> parseWithIcu(QStringView text) const;
    StampReading inZone(qint64 msecs) const;
    std::optional<StampReading> fromWallClock(qint64 wallClockMSecs) const;
    int utcOffsetSeconds(qint64 msecs) const;

    QString pattern_;
    std::unique_ptr<icu::SimpleDateFormat> format_;
    std::unique_ptr<icu::Calendar> calendar_;
    // The same pattern and calendar in UTC, which has no gaps: they tell a wall-clock time the zone
    // skips from a date that does not exist at all.
    std::unique_ptr<icu::SimpleDateFormat> wallClockFormat_;
    std::unique_ptr<icu::Calendar> wallClockCalendar_;
    std::unique_ptr<icu::SimpleDateFormat> fixedOffsetFormat_; // writes a date in the offset it carries
    QString layout_; // literal characters of the pattern, '\0' where a digit goes; empty: no fast path
    std::vector<Field> fields_;
    QString literals_; // the pattern's literal characters
    bool endsWithNumber_ = false;
};

} // namespace camdeck
