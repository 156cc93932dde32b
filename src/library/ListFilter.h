// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which videos the list shows: the kinds of clip and, in day mode, one day of the calendar.

#include "library/TableRow.h"

#include <QDateTime>
#include <QFlags>
#include <optional>

namespace camdeck {

// A video's kind, from its type text. Event folders found outside SavedClips and SentryClips have no
// type of their own: they are `other`.
enum class ClipKind { recent = 0x1, saved = 0x2, sentry = 0x4, other = 0x8 };
Q_DECLARE_FLAGS(ClipKinds, ClipKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(ClipKinds)

inline constexpr ClipKinds allClipKinds =
    ClipKind::recent | ClipKind::saved | ClipKind::sentry | ClipKind::other;

ClipKind clipKindOf(const QString& type);

// The instants [start, end): a calendar day is 23, 24 or 25 hours long.
struct DayRange {
    QDateTime start;
    QDateTime end;
    bool contains(const QDateTime& instant) const;
    bool operator==(const DayRange&) const = default;
};

struct ListFilter {
    ClipKinds kinds = allClipKinds;
    std::optional<DayRange> day; // none: every day

    bool accepts(const TableRow& row) const;
    bool operator==(const ListFilter&) const = default;
};

} // namespace camdeck
