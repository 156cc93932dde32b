// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/MinuteList.h"

#include "library/DirectoryListing.h"
#include "library/ValidFiles.h"
#include "platform/ConfinedFiles.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace camdeck {

namespace {

// Finds the minutes of a video by reading stamps out of file names, and builds camera file paths
// back from them. An event row takes every stamp in its own folder; a recent row takes the run
// that begins at the stamp ending its url. In both cases nullopt means the folder could not be
// read or the row's stamp did not parse, while an event folder without stamps gives an empty list.
// A path comes out right only with the format index returned beside the minutes.
QString eventFileStamp(QString name) {
    // Every camera's file names the minute in an event folder, the pillar cameras' too.
    static const auto suffixes = [] {
        std::array<QString, realCameras.size()> all;
        std::ranges::transform(realCameras, all.begin(), cameraSuffix);
        return all;
    }();
    for (const QString& suffix : suffixes)
        removeAllOccurrences(name, suffix);
    return name;
}

// Each minute keeps the offset its stamp was read with, so its camera file names are written back as found.
MinuteList toMinuteList(const std::vector<StampReading>& readings, int formatIndex) {
    MinuteList list{{}, formatIndex};
    list.minutes.reserve(readings.size());
    for (const StampReading& reading : readings)
        list.minutes.push_back(FileNameFormatters::dateTime(reading));
    return list;
}

} // namespace

std::optional<MinuteList> eventMinuteList(const TableRow& row, int formatIndex) {
    auto listing = DirectoryListing::open(row.url);
    if (!listing)
        return std::nullopt;
    const auto entries = listing->readEntries();
    if (!entries)
        return std::nullopt;
    const FileNameFormatters formatters;
    std::vector<StampReading> minutes;
    QSet<qint64> seen;
    for (const DirectoryEntry& entry : *entries) {
        const QString stamp = eventFileStamp(entry.name);
        const auto reading = formatters.readStamp(stamp);
        if (!reading)
            continue;
        // Set before the duplicate check, so the last name that parses decides the index for the
        // whole list.
        formatIndex = formatIndexOfStamp(stamp);
        // The cameras of one minute give the same stamp, which is kept once. The key is the wall
        // clock, not the instant: where clocks jump from 02:00 to 03:00, 02:30 is read with the
        // old offset and is the same instant as 03:30, yet the two name different files.
        if (seen.contains(reading->wallClockMSecs()))
            continue;
        seen.insert(reading->wallClockMSecs());
        minutes.push_back(*reading);
    }
    std::ranges::sort(minutes, {},
                      [](const StampReading& r) { return std::pair(r.msecs, r.wallClockMSecs()); });
    return toMinuteList(minutes, formatIndex);
}

std::optional<MinuteList> recentMinuteList(const TableRow& row) {
    // A recent row's url is the folder, a slash and the stamp of the first minute.
    const qsizetype slash = row.url.lastIndexOf(u'/');
    const QString stamp = row.url.mid(slash + 1);
    const QString folder = row.url.left(slash);
    const FileNameFormatters formatters;
    const auto start = formatters.stampMSecs(stamp);
    if (!start)
        return std::nullopt;
    const auto paths = listDirectoryPaths(folder);
    if (!paths)
        return std::nullopt;

    std::vector<FoundMinute> found = findMinutes(QStringList(paths->begin(), paths->end()), formatters);
    std::ranges::stable_sort(found, {}, &FoundMinute::msecs);
    std::vector<StampReading> taken;
    for (const FoundMinute& minute : found) {
        if (minute.msecs < *start)
            continue;
        // The list is sorted, so the first minute a full gap or more after the last one taken ends
        // the run, and nothing later can belong to it. One millisecond less than the gap still
        // joins.
        if (!taken.empty() && minute.msecs - recentGroupGapMSecs >= taken.back().msecs)
            break;
        taken.push_back({minute.msecs, minute.utcOffsetSeconds});
    }
    return toMinuteList(taken, formatIndexOfStamp(stamp));
}

std::optional<MinuteList> minuteList(const TableRow& row, int formatIndex) {
    // A recent row ignores formatIndex and takes the index from its own stamp.
    return row.recent ? recentMinuteList(row) : eventMinuteList(row, formatIndex);
}

QString minuteFolder(const TableRow& row) {
    return row.recent ? row.url.left(row.url.lastIndexOf(u'/')) : row.url;
}

QString cameraFilePath(const QString& folder, const QDateTime& minute, int formatIndex, Camera camera,
                       const FileNameFormatters& formatters) {
    return folder + u'/' + formatters.formatStamp(minute, formatIndex) + cameraSuffix(camera);
}

QString cameraFilePath(const QString& folder, const QDateTime& minute, int formatIndex, Camera camera) {
    // Builds new formatters at each call; a loop over many files should pass its own to the other
    // overload.
    return cameraFilePath(folder, minute, formatIndex, camera, FileNameFormatters());
}

bool cameraFileExists(const QString& path) {
    return platform::itemExists(path) && !QFileInfo(path).isSymLink();
}

} // namespace camdeck
