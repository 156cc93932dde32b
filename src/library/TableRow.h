// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One video of the list: an event folder, or a run of loose Recent Clips minutes.

#include "library/SentryEvent.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

namespace camdeck {

class TableRow {
public:
    // All eight fields, in this order; a row is replaced, not edited, when the folder is scanned again.
    TableRow(bool isFlagged, QString folderUrl, QString titleText, QDateTime recordedAt, bool isRecent,
             QString subtitleText, QString typeName, std::shared_ptr<const SentryEvent> sentryEvent)
        : flagged(isFlagged), url(std::move(folderUrl)), title(std::move(titleText)),
          date(std::move(recordedAt)), recent(isRecent), subtitle(std::move(subtitleText)),
          type(std::move(typeName)), event(std::move(sentryEvent)) {}

    bool flagged;      // the only field that changes after construction
    const QString url; // absolute path: the event folder, or folder + first minute's stamp
    const QString title;
    const QDateTime date;
    const bool recent;
    const QString subtitle;
    const QString type; // "Recent Clips", "Saved Clips", "Sentry Clips" or ""
    const std::shared_ptr<const SentryEvent> event;

    // Field access by key:
    // "flagged", "url", "title", "date", "recent", "subtitle", "type". Unknown keys give an invalid QVariant.
    QVariant value(const QString& key) const;
};

using TableRowPtr = std::shared_ptr<TableRow>;

// The type texts the list filters compare against, spaces and capitals included.
inline constexpr auto recentClipsType = "Recent Clips";
inline constexpr auto savedClipsType = "Saved Clips";
inline constexpr auto sentryClipsType = "Sentry Clips";

// The file that stands for a Recent Clips video wherever one file is needed (flag, reveal):
// the first minute's front camera file.
QString frontFileURL(const TableRow& row);

} // namespace camdeck
