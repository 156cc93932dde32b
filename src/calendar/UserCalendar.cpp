// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/UserCalendar.h"

#include "platform/HostTimeZone.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>

namespace camdeck {
namespace {

// Answers calendar questions by driving one ICU calendar, built in the constructor from the locale
// and the host's time zone. Instants pass between QDateTime and ICU as milliseconds since the
// epoch, and days travel as CalendarDay fields. The const methods that work on a date load it into
// this shared calendar and then read the result, so a value must be taken out before the next such
// call overwrites it. Formatting and weekday names use their own ICU objects, tied to the same
// locale name.
icu::Locale icuLocale(const QByteArray& name) {
    return name.isEmpty() ? icu::Locale::getDefault() : icu::Locale(name.constData());
}

QByteArray icuLocaleName(const QLocale& locale) {
    // The C locale carries no calendar conventions of its own; ICU's default (from the environment) does.
    if (locale.language() == QLocale::C)
        return {};
    return locale.name().toLatin1();
}

// Both libraries store UTF-16, so the code units are copied without conversion, and the explicit
// length means no terminator is needed.
QString toQString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toUnicode(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QDateTime fromUDate(UDate ms) {
    return QDateTime::fromMSecsSinceEpoch(qint64(ms));
}

} // namespace

UserCalendar::UserCalendar() : UserCalendar(QLocale()) {}

UserCalendar::UserCalendar(const QLocale& locale) : localeName_(icuLocaleName(locale)) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU caches its default zone; ask the host each time so a changed TZ is seen.
    calendar_.reset(icu::Calendar::createInstance(hostTimeZone().release(), icuLocale(localeName_), status));
    // U_FAILURE is false for ICU's warnings, such as falling back to a default locale; only real
    // errors end the program.
    if (U_FAILURE(status) || !calendar_)
        qFatal("Could not create the user's calendar: %s", u_errorName(status));
}

UserCalendar::~UserCalendar() = default;

// The reference is to the shared calendar, valid for this instant only until another method sets a
// different time.
icu::Calendar& UserCalendar::at(const QDateTime& instant) const {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(UDate(instant.toMSecsSinceEpoch()), status);
    return *calendar_;
}

int UserCalendar::firstWeekday() const {
    UErrorCode status = U_ZERO_ERROR;
    return int(calendar_->getFirstDayOfWeek(status));
}

CalendarDay UserCalendar::dayOf(const QDateTime& instant) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::Calendar& c = at(instant);
    // ICU counts months from 0, hence the + 1 here and the - 1 in startOfDay.
    return {c.get(UCAL_EXTENDED_YEAR, status), c.get(UCAL_MONTH, status) + 1, c.get(UCAL_DATE, status)};
}

QDateTime UserCalendar::startOfDay(const CalendarDay& day) const {
    UErrorCode status = U_ZERO_ERROR;
    // Without clear(), the hour and minute left by an earlier at() would survive, and the result
    // would not be midnight. Example in the Gregorian calendar: {2024, 3, 0} sets 0 March, which
    // resolves to 29 February.
    calendar_->clear();
    calendar_->set(UCAL_EXTENDED_YEAR, day.year);
    calendar_->set(UCAL_MONTH, day.month - 1);
    calendar_->set(UCAL_DATE, day.day);
    // A midnight that a clock change skips resolves to the first instant after the gap.
    return fromUDate(calendar_->getTime(status));
}

DayInterval UserCalendar::dayInterval(const QDateTime& instant) const {
    CalendarDay day = dayOf(instant);
    QDateTime start = startOfDay(day);
    // Stepping the day field instead of adding 24 hours keeps the end at a local midnight; 32
    // January rolls over to 1 February.
    ++day.day;
    return {start, startOfDay(day)};
}

bool UserCalendar::isSameDay(const QDateTime& a, const QDateTime& b) const {
    return a.isValid() && b.isValid() && dayOf(a) == dayOf(b);
}

QDateTime UserCalendar::firstOfMonth(const QDateTime& instant) const {
    CalendarDay day = dayOf(instant);
    day.day = 1;
    return startOfDay(day);
}

QDateTime UserCalendar::addMonths(const QDateTime& instant, int months) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::Calendar& c = at(instant);
    // ICU pins a day the target month lacks: 31 January 2024 plus one month is 29 February, and
    // one month back from there is 29 January.
    c.add(UCAL_MONTH, months, status);
    return fromUDate(c.getTime(status));
}

QDateTime UserCalendar::addDays(const QDateTime& instant, int days) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::Calendar& c = at(instant);
    // Adds calendar days, so the wall-clock time is kept across a daylight-saving change.
    c.add(UCAL_DATE, days, status);
    return fromUDate(c.getTime(status));
}

int UserCalendar::daysInMonth(const QDateTime& instant) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::Calendar& c = at(instant);
    return c.getActualMaximum(UCAL_DATE, status) - c.getActualMinimum(UCAL_DATE, status) + 1;
}

int UserCalendar::weekday(const QDateTime& instant) const {
    UErrorCode status = U_ZERO_ERROR;
    return at(instant).get(UCAL_DAY_OF_WEEK, status);
}

QString UserCalendar::format(const QDateTime& instant, const QString& pattern) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(toUnicode(pattern), icuLocale(localeName_), status);
    if (U_FAILURE(status))
        return {};
    // The formatter takes ownership, hence the clone. It brings along the host's time zone and
    // calendar system; its current time does not matter, since format() sets the instant.
    formatter.adoptCalendar(calendar_->clone());
    icu::UnicodeString text;
    formatter.format(UDate(instant.toMSecsSinceEpoch()), text);
    return toQString(text);
}

QStringList UserCalendar::veryShortStandaloneWeekdaySymbols() const {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icuLocale(localeName_), status);
    int32_t count = 0;
    const icu::UnicodeString* names =
        symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::NARROW);
    QStringList result;
    // ICU's array is indexed by UCAL_SUNDAY (1) ... UCAL_SATURDAY (7); slot 0 is empty.
    for (int i = UCAL_SUNDAY; i <= UCAL_SATURDAY && i < count; ++i)
        result << toQString(names[i]);
    return result;
}

QString countsKey(const CalendarDay& day) {
    return QString::number(day.month) + '/' + QString::number(day.day);
}

QString countsKey(const QDateTime& instant) {
    // A fresh calendar per call follows the current locale and zone.
    return countsKey(UserCalendar().dayOf(instant));
}

} // namespace camdeck
