// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/FileNameFormatters.h"

#include <algorithm>

namespace camdeck {

// Turns the stamps in camera file and event folder names into instants and back, with one
// formatter per pattern. The length of a stamp alone picks its pattern: 16 characters mean
// minutes, and any other length goes to the seconds formatter, which then has to make sense of it.
// Event folder names skip that choice. The free functions near the end build a new pair on each
// call.
int formatIndexOfStamp(QStringView stamp) {
    return stamp.size() == minuteStampLength ? minuteFormatIndex : secondsFormatIndex;
}

FileNameFormatters::FileNameFormatters()
    : formatters_{StampFormatter(QStringLiteral("yyyy-MM-dd_HH-mm")),
                  StampFormatter(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))} {}

// An index out of range is clamped, not rejected: -1 gives the minutes formatter and 5 the seconds
// one, so the array is never read past its ends.
const StampFormatter& FileNameFormatters::operator[](int formatIndex) const {
    return formatters_[static_cast<size_t>(std::clamp(formatIndex, minuteFormatIndex, secondsFormatIndex))];
}

std::optional<StampReading> FileNameFormatters::readStamp(QStringView stamp) const {
    return (*this)[formatIndexOfStamp(stamp)].read(stamp);
}

std::optional<qint64> FileNameFormatters::stampMSecs(QStringView stamp) const {
    return (*this)[formatIndexOfStamp(stamp)].parseMSecs(stamp);
}

std::optional<QDateTime> FileNameFormatters::stampDate(QStringView stamp) const {
    const auto reading = readStamp(stamp);
    if (!reading)
        return std::nullopt;
    return dateTime(*reading);
}

std::optional<StampReading> FileNameFormatters::readEventFolderName(QStringView folderName) const {
    return (*this)[secondsFormatIndex].read(folderName);
}

std::optional<qint64> FileNameFormatters::eventFolderMSecs(QStringView folderName) const {
    return (*this)[secondsFormatIndex].parseMSecs(folderName);
}

QString FileNameFormatters::formatStamp(const QDateTime& date, int formatIndex) const {
    return (*this)[formatIndex].format(date);
}

FileNameFormatters fileNameFormatters() {
    return FileNameFormatters();
}

std::optional<QDateTime> stampDate(QStringView stamp) {
    return fileNameFormatters().stampDate(stamp);
}

QString formatStamp(const QDateTime& date, int formatIndex) {
    return fileNameFormatters().formatStamp(date, formatIndex);
}

} // namespace camdeck
