// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ValidFiles.h"

#include "library/Camera.h"

#include <QHash>
#include <QSet>

namespace camdeck {

void removeAllOccurrences(QString& text, QStringView needle) {
    const QStringView view(text); // reads through the non-const QString would detach on every index
    const auto matchesAt = [&](qsizetype i) {
        return view[i] == needle.front() && view.sliced(i, needle.size()) == needle;
    };
    qsizetype read = 0;
    while (read + needle.size() <= text.size() && !matchesAt(read))
        ++read;
    if (read + needle.size() > text.size())
        return; // the common case: nothing to remove, nothing copied
    // Compact in place; the scan goes on in the original text, so removals never join into new matches.
    QChar* const data = text.data(); // writes stay behind the reads, so the view sees the original text
    qsizetype write = read;
    while (read < text.size()) {
        if (read + needle.size() <= text.size() && matchesAt(read))
            read += needle.size();
        else
            data[write++] = data[read++];
    }
    text.truncate(write);
}

// Only the front and repeater files make a loose minute: like the back camera's, a pillar file alone
// is no minute (the car always writes the front file with it, and the flag lives on that file).
QString looseFileStamp(QStringView fileName) {
    static const QString suffixes[] = {cameraSuffix(Camera::front), cameraSuffix(Camera::right),
                                       cameraSuffix(Camera::left)};
    QString stamp = fileName.toString();
    for (const QString& suffix : suffixes)
        removeAllOccurrences(stamp, suffix);
    return stamp;
}

std::vector<FoundMinute> findMinutes(const QStringList& locations, const FileNameFormatters& formatters) {
    std::vector<FoundMinute> minutes;
    QSet<qint64> seen;
    // The cameras of one minute share a stamp: read each stamp once.
    QHash<QString, std::optional<StampReading>> parsed;
    for (const QString& location : locations) {
        const qsizetype slash = location.lastIndexOf(u'/');
        const QString stamp = looseFileStamp(QStringView(location).mid(slash + 1));
        auto known = parsed.constFind(stamp);
        if (known == parsed.cend())
            known = parsed.insert(stamp, formatters.readStamp(stamp));
        const std::optional<StampReading> reading = *known;
        if (!reading || seen.contains(reading->wallClockMSecs()))
            continue;
        seen.insert(reading->wallClockMSecs());
        minutes.push_back({location.left(slash + 1) + stamp, reading->msecs, reading->utcOffsetSeconds});
    }
    return minutes;
}

std::vector<ValidFile> validFiles(const QStringList& locations) {
    std::vector<ValidFile> files;
    const FileNameFormatters formatters;
    for (FoundMinute& minute : findMinutes(locations, formatters))
        files.push_back(
            {std::move(minute.url), formatters.dateTime({minute.msecs, minute.utcOffsetSeconds})});
    return files;
}

} // namespace camdeck
