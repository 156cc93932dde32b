// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/StampFormatter.h"

#include "platform/HostTimeZone.h"

#include <unicode/basictz.h>
#include <unicode/calendar.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace camdeck {

namespace {

icu::UnicodeString toIcu(QStringView text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

const icu::Locale& posixLocale() {
    static const icu::Locale locale("en_US_POSIX");
    return locale;
}

// Pattern letters whose values are plain numbers; the month letter is handled by the caller.
std::optional<UCalendarDateFields> numericField(QChar letter) {
    switch (letter.unicode()) {
    case 'y':
        return UCAL_YEAR;
    case 'M':
        return UCAL_MONTH;
    case 'd':
        return UCAL_DATE;
    case 'H':
        return UCAL_HOUR_OF_DAY;
    case 'm':
        return UCAL_MINUTE;
    case 's':
        return UCAL_SECOND;
    default:
        return std::nullopt;
    }
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// ICU reads digits of every script, but a name with "２０２１" in it is no name the car wrote, and
// the file names rebuilt from its date would be written in ASCII digits and not exist.
bool hasOtherDigits(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80)
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (QChar::isDigit(QChar::surrogateToUcs4(c, text[i + 1])))
                return true;
            ++i;
        } else if (c.isDigit()) {
            return true;
        }
    }
    return false;
}

} // namespace

StampFormatter::StampFormatter(const QString& pattern) : pattern_(pattern) {
    UErrorCode status = U_ZERO_ERROR;
    format_ = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), posixLocale(), status);
    // ICU caches its default zone, so ask the host for the zone in force now.
    format_->adoptTimeZone(hostTimeZone().release());
    format_->setLenient(false);
    calendar_.reset(icu::Calendar::createInstance(hostTimeZone().release(), posixLocale(), status));
    if (U_FAILURE(status)) {
        format_.reset();
        calendar_.reset();
        return;
    }
    calendar_->setLenient(false);
    wallClockFormat_.reset(format_->clone());
    wallClockFormat_->setTimeZone(*icu::TimeZone::getGMT());
    fixedOffsetFormat_.reset(format_->clone());
    wallClockCalendar_.reset(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), posixLocale(), status));
    if (U_FAILURE(status)) {
        format_.reset();
        return;
    }
    wallClockCalendar_->setLenient(false);

    // Lay the pattern out for text written exactly in its shape: that common case is read straight
    // into the calendar, which checks the values as the parser would, at a tenth of the cost.
    bool fastPath = true;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            const qsizetype close = pattern.indexOf(u'\'', i + 1);
            if (close <= i + 1) { // '' or an unclosed quote: leave such patterns to ICU
                fastPath = false;
                break;
            }
            layout_ += pattern.mid(i + 1, close - i - 1);
            literals_ += pattern.mid(i + 1, close - i - 1);
            i = close + 1;
            endsWithNumber_ = false;
        } else if (c.isLetter()) {
            qsizetype end = i;
            while (end < pattern.size() && pattern[end] == c)
                ++end;
            const auto field = numericField(c);
            if (!field || (c == u'M' && end - i > 2)) {
                fastPath = false;
                break;
            }
            fields_.push_back({static_cast<int>(layout_.size()), static_cast<int>(end - i), *field});
            layout_ += QString(end - i, QChar(0));
            i = end;
            endsWithNumber_ = true;
        } else {
            layout_ += c;
            literals_ += c;
            ++i;
            endsWithNumber_ = false;
        }
    }
    if (!fastPath) {
        layout_.clear();
        fields_.clear();
        endsWithNumber_ = false;
    }
}

StampFormatter::StampFormatter(StampFormatter&&) noexcept = default;
StampFormatter& StampFormatter::operator=(StampFormatter&&) noexcept = default;
StampFormatter::~StampFormatter() = default;

std::optional<qint64> StampFormatter::parseMSecs(QStringView text) const {
    const auto reading = read(text);
    if (!reading)
        return std::nullopt;
    return reading->msecs;
}

std::optional<StampReading> StampFormatter::read(QStringView text) const {
    if (!format_ || text.isEmpty())
        return std::nullopt;
    if (endsWithNumber_ && !mayEndInNumber(text))
        return std::nullopt;
    if (hasOtherDigits(text))
        return std::nullopt;
    if (!layout_.isEmpty() && text.size() == layout_.size()) {
        bool shaped = true;
        for (qsizetype i = 0; i < text.size() && shaped; ++i)
            shaped = layout_[i].isNull() ? isAsciiDigit(text[i]) : text[i] == layout_[i];
        if (shaped)
            return parseFixedDigits(text);
    }
    return parseWithIcu(text);
}

// Most names a scan meets are not stamps ("-back.mp4" files, "event.json"); turn them away before the
// costly parser. A pattern ending in a number matches only text that ends in digits (of any script; a
// surrogate may be one) standing after a literal of the pattern, a space or a character of a number.
bool StampFormatter::mayEndInNumber(QStringView text) const {
    qsizetype start = text.size();
    while (start > 0 && text[start - 1].isDigit())
        --start;
    if (start == text.size())
        return text.back().isSurrogate();
    if (start == 0)
        return true;
    const QChar before = text[start - 1];
    return before.isSpace() || before.isSurrogate() || QStringView(u"eE+-.,").contains(before) ||
           literals_.contains(before);
}

std::optional<StampReading> StampFormatter::parseFixedDigits(QStringView text) const {
    const auto setFields = [&](icu::Calendar& calendar) {
        calendar.clear();
        for (const Field& field : fields_) {
            int value = 0;
            for (int i = 0; i < field.width; ++i)
                value = value * 10 + (text[field.offset + i].unicode() - u'0');
            if (field.calendarField == UCAL_MONTH)
                --value; // ICU counts months from 0
            calendar.set(static_cast<UCalendarDateFields>(field.calendarField), value);
        }
        UErrorCode status = U_ZERO_ERROR;
        const UDate date = calendar.getTime(status);
        return U_FAILURE(status) ? std::nullopt : std::optional<qint64>(static_cast<qint64>(date));
    };
    if (const auto msecs = setFields(*calendar_))
        return inZone(*msecs);
    const auto wallClock = setFields(*wallClockCalendar_);
    return wallClock ? fromWallClock(*wallClock) : std::nullopt;
}

std::optional<StampReading> StampFormatter::parseWithIcu(QStringView text) const {
    const icu::UnicodeString source = toIcu(text);
    const auto parseWith = [&](const icu::SimpleDateFormat& format) -> std::optional<qint64> {
        icu::ParsePosition position(0);
        const UDate date = format.parse(source, position);
        if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
            return std::nullopt;
        return static_cast<qint64>(date);
    };
    if (const auto msecs = parseWith(*format_))
        return inZone(*msecs);
    const auto wallClock = parseWith(*wallClockFormat_);
    return wallClock ? fromWallClock(*wallClock) : std::nullopt;
}

StampReading StampFormatter::inZone(qint64 msecs) const {
    return {msecs, utcOffsetSeconds(msecs)};
}

// A valid date and time the zone does not have: its clocks went forward over it. Read it with the
// offset in force just before the change.
std::optional<StampReading> StampFormatter::fromWallClock(qint64 wallClockMSecs) const {
    const auto* zone = dynamic_cast<const icu::BasicTimeZone*>(&calendar_->getTimeZone());
    if (!zone)
        return std::nullopt;
    int32_t rawOffset = 0;
    int32_t dstOffset = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffsetFromLocal(static_cast<UDate>(wallClockMSecs), UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER,
                             rawOffset, dstOffset, status);
    if (U_FAILURE(status))
        return std::nullopt;
    const int offsetMSecs = rawOffset + dstOffset;
    return StampReading{wallClockMSecs - offsetMSecs, offsetMSecs / 1000};
}

int StampFormatter::utcOffsetSeconds(qint64 msecs) const {
    int32_t rawOffset = 0;
    int32_t dstOffset = 0;
    UErrorCode status = U_ZERO_ERROR;
    if (calendar_)
        calendar_->getTimeZone().getOffset(static_cast<UDate>(msecs), false, rawOffset, dstOffset, status);
    if (U_FAILURE(status))
        rawOffset = dstOffset = 0;
    return (rawOffset + dstOffset) / 1000;
}

std::optional<QDateTime> StampFormatter::parse(QStringView text) const {
    const auto reading = read(text);
    if (!reading)
        return std::nullopt;
    return dateTime(*reading);
}

QDateTime StampFormatter::dateTime(qint64 msecsSinceEpoch) const {
    return dateTime(inZone(msecsSinceEpoch));
}

QDateTime StampFormatter::dateTime(const StampReading& reading) {
    return QDateTime::fromMSecsSinceEpoch(reading.msecs, Qt::OffsetFromUTC, reading.utcOffsetSeconds);
}

QString StampFormatter::format(qint64 msecsSinceEpoch) const {
    if (!format_)
        return {};
    icu::UnicodeString out;
    format_->format(static_cast<UDate>(msecsSinceEpoch), out);
    return fromIcu(out);
}

QString StampFormatter::format(const QDateTime& instant) const {
    const Qt::TimeSpec kind = instant.timeSpec();
    if (!format_ || (kind != Qt::OffsetFromUTC && kind != Qt::UTC))
        return format(instant.toMSecsSinceEpoch());
    // Qt keeps an offset of 0 as UTC. A zone of that one fixed offset also writes a zone field right.
    fixedOffsetFormat_->adoptTimeZone(new icu::SimpleTimeZone(instant.offsetFromUtc() * 1000, "Camdeck"));
    icu::UnicodeString out;
    fixedOffsetFormat_->format(static_cast<UDate>(instant.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

} // namespace camdeck
