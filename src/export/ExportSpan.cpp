// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportSpan.h"

#include "library/MinuteList.h"

#include <QFileInfo>
#include <algorithm>
#include <map>

namespace camdeck {

std::vector<SpanMinute> spanMinutes(const std::vector<TableRowPtr>& rows, const QDateTime& from,
                                    const QDateTime& to) {
    const FileNameFormatters formatters;
    std::map<qint64, SpanMinute> byMinute; // by the minute of its start
    // Recent Clips first: of two copies with as many cameras, the one in Recent Clips stays.
    std::vector<TableRowPtr> ordered(rows);
    std::ranges::stable_partition(ordered, [](const TableRowPtr& row) { return row && row->recent; });
    for (const TableRowPtr& row : ordered) {
        if (!row)
            continue;
        const std::optional<MinuteList> minutes = minuteList(*row, secondsFormatIndex);
        if (!minutes)
            continue;
        const QString folder = minuteFolder(*row);
        for (const QDateTime& minute : minutes->minutes) {
            if ((from.isValid() && minute < from) || (to.isValid() && minute >= to))
                continue;
            SpanMinute candidate{folder, minute, minutes->formatIndex, 0};
            for (Camera camera : realCameras)
                if (QFileInfo(cameraFilePath(folder, minute, minutes->formatIndex, camera, formatters)).isFile())
                    ++candidate.cameras;
            if (candidate.cameras == 0)
                continue;
            const qint64 key = minute.toSecsSinceEpoch() / 60;
            const auto [found, added] = byMinute.try_emplace(key, candidate);
            if (!added && candidate.cameras > found->second.cameras)
                found->second = candidate;
        }
    }
    std::vector<SpanMinute> span;
    span.reserve(byMinute.size());
    for (auto& [key, minute] : byMinute)
        span.push_back(std::move(minute));
    return span;
}

std::vector<SpanMinute> spanMinutes(const std::vector<TableRowPtr>& rows) {
    return spanMinutes(rows, QDateTime(), QDateTime());
}

QDateTime parseSpanMoment(const QString& text) {
    QString normal = text.trimmed();
    normal.replace(QLatin1Char('T'), QLatin1Char(' '));
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime moment = QDateTime::fromString(normal, format);
        if (moment.isValid())
            return moment;
    }
    return {};
}

} // namespace camdeck
