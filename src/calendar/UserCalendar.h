// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's calendar as it is right now: the current locale's calendar system and first weekday, and the
// machine's current time zone. Build one for each computation and drop it; it reads the settings again
// every time, so a changed locale or TZ is followed without a restart.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace camdeck {

struct CalendarDay {
    int year = 0;  // extended year (no eras)
    int month = 0; // 1-based
    int day = 0;   // day of the month
    bool operator==(const CalendarDay&) const = default;
};

// One day as the half-open interval from its local midnight to the next one (23 or 25 hours long on
// daylight-saving days).
struct DayInterval {
    QDateTime start;
    QDateTime end;
};

class UserCalendar {
public:
    UserCalendar(); // QLocale() and the host time zone
    explicit UserCalendar(const QLocale& locale);
    ~UserCalendar();
    UserCalendar(const UserCalendar&) = delete;
    UserCalendar& operator=(const UserCalendar&) = delete;

    int firstWeekday() const; // 1 = Sunday ... 7 = Saturday

    CalendarDay dayOf(const QDateTime& instant) const;
    // The first instant of that day (local midnight, or the first instant after it when a clock
    // change skips midnight). Out-of-range fields roll over, e.g. day 0 is the previous month's last.
    QDateTime startOfDay(const CalendarDay& day) const;
    QDateTime startOfDay(const QDateTime& instant) const { return startOfDay(dayOf(instant)); }
    DayInterval dayInterval(const QDateTime& instant) const;
    bool isSameDay(const QDateTime& a, const QDateTime& b) const;

    QDateTime firstOfMonth(const QDateTime& instant) const;
    QDateTime addMonths(const QDateTime& instant, int months) const;
    QDateTime addDays(const QDateTime& instant, int days) const;
    int daysInMonth(const QDateTime& instant) const;
    int weekday(const QDateTime& instant) const; // 1 = Sunday ... 7 = Saturday

    // A date pattern ("MMMM yyyy") in the user's locale.
    QString format(const QDateTime& instant, const QString& pattern) const;
    // The one-letter stand-alone weekday names, Sunday first.
    QStringList veryShortStandaloneWeekdaySymbols() const;

private:
    icu::Calendar& at(const QDateTime& instant) const;

    QByteArray localeName_;
    std::unique_ptr<icu::Calendar> calendar_;
};

// The key of a day in the per-day counts: month and day in plain decimal without a year, "7/4".
QString countsKey(const CalendarDay& day);
QString countsKey(const QDateTime& instant);

} // namespace camdeck
