// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportSpan.h"

#include "library/MinuteList.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace camdeck {

namespace {

// Gathers the recorded minutes of several videos into one list in time order. spanMinutes() reads
// each row's minute list, drops what lies outside the window, counts the camera files of the rest
// and lets the fuller copy win in a map keyed by wall-clock minute; spanHasCamera() and spanRows()
// work on the list it returns. File stamps and parsed limits are both held as UTC wall clock,
// which is what lets them be compared directly.
int cameraFilesOf(const QString& folder, const QDateTime& minute, int formatIndex,
                  const FileNameFormatters& formatters) {
    int count = 0;
    for (Camera camera : realCameras)
        if (cameraFileExists(cameraFilePath(folder, minute, formatIndex, camera, formatters)))
            ++count;
    return count;
}

} // namespace

QDateTime wallClock(const QDateTime& moment) {
    // Relabels the date and time instead of converting them: 08:05 in any zone stays 08:05.
    // toUTC() would shift it by the zone's offset.
    return moment.isValid() ? QDateTime(moment.date(), moment.time(), Qt::UTC) : QDateTime();
}

std::vector<SpanMinute> spanMinutes(const std::vector<TableRowPtr>& rows, const QDateTime& from,
                                    const QDateTime& to) {
    const FileNameFormatters formatters;
    std::map<qint64, SpanMinute> byMinute; // by the wall-clock minute it starts in
    // Recent Clips first: of two copies with as many cameras, the one in Recent Clips stays.
    std::vector<TableRowPtr> ordered(rows);
    // The partition must be stable to keep the caller's order within each group, since the first
    // copy entered wins a tie. Null rows land in the second group and are skipped below.
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const TableRowPtr& row) { return row && row->recent; });
    for (const TableRowPtr& row : ordered) {
        if (!row)
            continue;
        const std::optional<MinuteList> minutes = minuteList(*row, secondsFormatIndex);
        if (!minutes)
            continue;
        const QString folder = minuteFolder(*row);
        for (const QDateTime& minute : minutes->minutes) {
            const QDateTime clock = wallClock(minute);
            // The end is exclusive: with `to` at 08:10, a minute stamped 08:09:59 stays and one at
            // 08:10:00 goes.
            if ((from.isValid() && clock < from) || (to.isValid() && clock >= to))
                continue;
            SpanMinute candidate{row, folder, minute, minutes->formatIndex,
                                 cameraFilesOf(folder, minute, minutes->formatIndex, formatters)};
            if (candidate.cameras == 0)
                continue;
            // Stamps of 08:05:12 and 08:05:40 share a key. A later copy replaces the first only
            // with strictly more cameras: 6 beats 4, but 4 does not beat 4.
            const auto [found, added] = byMinute.try_emplace(clock.toSecsSinceEpoch() / 60, candidate);
            if (!added && candidate.cameras > found->second.cameras)
                found->second = std::move(candidate);
        }
    }
    std::vector<SpanMinute> span;
    span.reserve(byMinute.size());
    // The map iterates by ascending key, which gives the earliest-first order without a sort.
    for (auto& [key, minute] : byMinute)
        span.push_back(std::move(minute));
    return span;
}

std::vector<SpanMinute> spanMinutes(const std::vector<TableRowPtr>& rows) {
    return spanMinutes(rows, QDateTime(), QDateTime());
}

QDateTime parseSpanMoment(const QString& text) {
    static const QRegularExpression shape(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[ T](\\d{2}:\\d{2}(:\\d{2})?)$"));
    const QRegularExpressionMatch match = shape.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    const QDate date = QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd"));
    const QTime time =
        QTime::fromString(match.captured(2),
                          match.captured(3).isEmpty() ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    // The pattern checks only the shape; "2024-02-30 08:05" matches it and is turned away here.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

bool spanHasCamera(const std::vector<SpanMinute>& span, Camera camera) {
    const FileNameFormatters formatters;
    return std::ranges::any_of(span, [&](const SpanMinute& minute) {
        return cameraFileExists(
            cameraFilePath(minute.folder, minute.minute, minute.formatIndex, camera, formatters));
    });
}

std::vector<TableRowPtr> spanRows(const std::vector<SpanMinute>& span) {
    std::vector<TableRowPtr> rows;
    for (const SpanMinute& minute : span)
        if (std::ranges::find(rows, minute.row) == rows.end())
            rows.push_back(minute.row);
    return rows;
}

} // namespace camdeck
