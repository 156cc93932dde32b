// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two stamp patterns of camera file and event folder names, always as a pair in this order:
// index 0 "yyyy-MM-dd_HH-mm" (minutes) and index 1 "yyyy-MM-dd_HH-mm-ss" (seconds). A stamp names
// local wall-clock time, so the same drive read under another time zone gives other instants.

#include "library/StampFormatter.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace camdeck {

inline constexpr int minuteFormatIndex = 0;
inline constexpr int secondsFormatIndex = 1;
inline constexpr qsizetype minuteStampLength = 16;

// The pattern index the name-to-date rule picks: 0 for a 16-character stamp, 1 for any other.
int formatIndexOfStamp(QStringView stamp);

class FileNameFormatters {
public:
    FileNameFormatters(); // made now, with the time zone in force now

    const StampFormatter& operator[](int formatIndex) const;

    // The name-to-date rule: a 16-character stamp by pattern 0, any other by pattern 1.
    std::optional<StampReading> readStamp(QStringView stamp) const;
    std::optional<qint64> stampMSecs(QStringView stamp) const;
    std::optional<QDateTime> stampDate(QStringView stamp) const;
    QDateTime dateTime(qint64 msecsSinceEpoch) const { return formatters_[0].dateTime(msecsSinceEpoch); }
    static QDateTime dateTime(const StampReading& reading) { return StampFormatter::dateTime(reading); }

    // Event folder names are read with the seconds pattern whatever their length.
    std::optional<StampReading> readEventFolderName(QStringView folderName) const;
    std::optional<qint64> eventFolderMSecs(QStringView folderName) const;

    // The stamp that names `date` in the given pattern: how camera file names are rebuilt.
    QString formatStamp(const QDateTime& date, int formatIndex) const;

private:
    std::array<StampFormatter, 2> formatters_;
};

// A fresh pair; nothing caches it.
FileNameFormatters fileNameFormatters();

// One-off conveniences over a fresh pair. Loops should make one FileNameFormatters and reuse it.
std::optional<QDateTime> stampDate(QStringView stamp);
QString formatStamp(const QDateTime& date, int formatIndex);

} // namespace camdeck
