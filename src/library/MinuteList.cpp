#include "library/MinuteList.h"

#include "library/DirectoryListing.h"
#include "library/ValidFiles.h"

#include <QSet>
#include <algorithm>

namespace camdeck {

namespace {

QString eventFileStamp(QString name) {
    static const QString suffixes[] = {cameraSuffix(Camera::back), cameraSuffix(Camera::front),
                                       cameraSuffix(Camera::right), cameraSuffix(Camera::left)};
    for (const QString& suffix : suffixes)
        removeAllOccurrences(name, suffix);
    return name;
}

MinuteList toMinuteList(const std::vector<qint64>& msecs, int formatIndex,
                        const FileNameFormatters& formatters) {
    MinuteList list{{}, formatIndex};
    list.minutes.reserve(msecs.size());
    for (const qint64 m : msecs)
        list.minutes.push_back(formatters.dateTime(m));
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
    std::vector<qint64> minutes;
    QSet<qint64> seen;
    for (const DirectoryEntry& entry : *entries) {
        const QString stamp = eventFileStamp(entry.name);
        const auto msecs = formatters.stampMSecs(stamp);
        if (!msecs)
            continue;
        formatIndex = formatIndexOfStamp(stamp);
        if (seen.contains(*msecs))
            continue;
        seen.insert(*msecs);
        minutes.push_back(*msecs);
    }
    std::ranges::sort(minutes);
    return toMinuteList(minutes, formatIndex, formatters);
}

std::optional<MinuteList> recentMinuteList(const TableRow& row) {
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
    std::vector<qint64> taken;
    for (const FoundMinute& minute : found) {
        if (minute.msecs < *start)
            continue;
        if (!taken.empty() && minute.msecs - recentGroupGapMSecs >= taken.back())
            break;
        taken.push_back(minute.msecs);
    }
    return toMinuteList(taken, formatIndexOfStamp(stamp), formatters);
}

std::optional<MinuteList> minuteList(const TableRow& row, int formatIndex) {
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
    return cameraFilePath(folder, minute, formatIndex, camera, FileNameFormatters());
}

} // namespace camdeck
