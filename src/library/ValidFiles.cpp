#include "library/ValidFiles.h"

#include <QHash>
#include <QSet>

namespace camdeck {

QString looseFileStamp(QStringView fileName) {
    QString stamp = fileName.toString();
    stamp.remove(QLatin1StringView("-front.mp4"));
    stamp.remove(QLatin1StringView("-right_repeater.mp4"));
    stamp.remove(QLatin1StringView("-left_repeater.mp4"));
    return stamp;
}

std::vector<FoundMinute> findMinutes(const QStringList& locations, const FileNameFormatters& formatters) {
    std::vector<FoundMinute> minutes;
    QSet<qint64> seen;
    // The cameras of one minute share a stamp: read each stamp once.
    QHash<QString, std::optional<qint64>> parsed;
    for (const QString& location : locations) {
        const qsizetype slash = location.lastIndexOf(u'/');
        const QString stamp = looseFileStamp(QStringView(location).mid(slash + 1));
        auto known = parsed.constFind(stamp);
        if (known == parsed.cend())
            known = parsed.insert(stamp, formatters.stampMSecs(stamp));
        const std::optional<qint64> msecs = *known;
        if (!msecs || seen.contains(*msecs))
            continue;
        seen.insert(*msecs);
        minutes.push_back({location.left(slash + 1) + stamp, *msecs});
    }
    return minutes;
}

std::vector<ValidFile> validFiles(const QStringList& locations) {
    std::vector<ValidFile> files;
    const FileNameFormatters formatters;
    for (FoundMinute& minute : findMinutes(locations, formatters))
        files.push_back({std::move(minute.url), formatters.dateTime(minute.msecs)});
    return files;
}

} // namespace camdeck
