// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the show, filter and sort choices mean for the list: the filter, the sort and the sort menu's
// marks. Pure functions of the stored settings.

#include "library/ListFilter.h"
#include "library/ListSort.h"

#include <QString>
#include <QVariant>
#include <map>
#include <optional>

namespace camdeck {

// The sort menu's tags.
namespace sortTag {
inline constexpr int date = 3000, location = 3001, unused = 3002, type = 3003;
inline constexpr int ascending = 3010, descending = 3011;
} // namespace sortTag

inline constexpr int showCalendarDay = 1, showAllVideosMode = 2;

// "FilterBy" bits: 1 Sentry, 2 Saved, 4 Recent. Videos of no known type are shown with all three,
// with two of them, and alone when none is on; one kind alone shows that kind only. A value outside
// 0-7 shows everything.
ClipKinds clipKindsForFilterBy(qint64 filterBy);
qint64 filterByFromSegments(bool sentry, bool saved, bool recent);

// The list under the type filter, and the same for one day.
ListFilter typeFilter(qint64 filterBy);
ListFilter dayFilter(const DayRange& day, qint64 filterBy);

ListSort listSortFor(qint64 eventSortBy, qint64 eventSortOrder);

// The stored sort is in words: "date", "location" or "type", and "ascending" or "descending". Settings
// written before hold the sort menu's tags instead (3000, 3001, 3003; 3010, 3011), as numbers or
// their text; they mean the same choice. Anything else is no choice.
std::optional<SortKey> sortKeyFromStored(const QVariant& stored);
std::optional<Qt::SortOrder> sortOrderFromStored(const QVariant& stored);
QString sortKeyWord(SortKey key);
QString sortOrderWord(Qt::SortOrder order);
// Whether a stored value is in the old form, to be written again in words.
bool isSortTag(const QVariant& stored);

struct SortMenuMarks {
    std::map<int, bool> checked; // tag -> on; tags absent here keep their mark
    QString title;               // the title of item 0
};
SortMenuMarks sortMenuMarks(qint64 eventSortBy, qint64 eventSortOrder);

} // namespace camdeck
