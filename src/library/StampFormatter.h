#pragma once
// A date pattern as the car's names and event.json use it: ICU syntax, the fixed locale "en_US_POSIX",
// non-lenient, whole-string matching, and the machine's time zone as it is when the formatter is made.
// Make a new one for each job so a changed time zone is followed; one object serves one thread.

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

class StampFormatter {
public:
    explicit StampFormatter(const QString& pattern);
    StampFormatter(StampFormatter&&) noexcept;
    StampFormatter& operator=(StampFormatter&&) noexcept;
    ~StampFormatter();

    const QString& pattern() const { return pattern_; }

    // Milliseconds since the epoch, or none unless the whole text matches the pattern.
    std::optional<qint64> parseMSecs(QStringView text) const;
    std::optional<QDateTime> parse(QStringView text) const;

    // The instant with the formatter's UTC offset at that moment: a fixed point in time whose date()
    // and time() read as the local wall clock (a plain local QDateTime would follow later zone changes).
    QDateTime dateTime(qint64 msecsSinceEpoch) const;

    QString format(qint64 msecsSinceEpoch) const;
    QString format(const QDateTime& instant) const;

private:
    // A numeric field at a fixed place of text written in ASCII digits exactly as the pattern lays it out.
    struct Field {
        int offset;
        int width;
        int calendarField;
    };

    bool mayEndInNumber(QStringView text) const;
    std::optional<qint64> parseFixedDigits(QStringView text) const;
    std::optional<qint64> parseWithIcu(QStringView text) const;

    QString pattern_;
    std::unique_ptr<icu::SimpleDateFormat> format_;
    std::unique_ptr<icu::Calendar> calendar_;
    QString layout_; // literal characters of the pattern, '\0' where a digit goes; empty: no fast path
    std::vector<Field> fields_;
    QString literals_; // the pattern's literal characters
    bool endsWithNumber_ = false;
};

} // namespace camdeck
