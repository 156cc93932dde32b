// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the show, filter and sort choices mean for the list controller: the exact predicates, the
// sort descriptor and the sort menu's marks. Pure functions of the stored settings.

#include "library/ListPredicate.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>

namespace camdeck {

// Setting values and the sort menu's tags.
namespace sortTag {
inline constexpr int date = 3000, location = 3001, unused = 3002, type = 3003;
inline constexpr int ascending = 3010, descending = 3011;
} // namespace sortTag

inline constexpr int showCalendarDay = 1, showAllVideosMode = 2;

// "FilterBy" bits: 1 Sentry, 2 Saved, 4 Recent. 7 has no type predicate.
std::optional<QString> typePredicateFormat(qint64 filterBy);
std::optional<ListPredicate> typePredicate(qint64 filterBy);
// The predicate for one interval [start, end) under the type filter.
ListPredicate dayPredicate(const QDateTime& start, const QDateTime& end, qint64 filterBy);

SortDescriptor sortDescriptorFor(qint64 eventSortBy, qint64 eventSortOrder);

struct SortMenuMarks {
    std::map<int, bool> checked; // tag -> on; tags absent here keep their mark
    QString title;               // the title of item 0
};
SortMenuMarks sortMenuMarks(qint64 eventSortBy, qint64 eventSortOrder);

qint64 filterByFromSegments(bool sentry, bool saved, bool recent);

// The settings store the sort in words ("date", "location", "type"; "ascending", "descending"); the
// sort menu's values are the tags above. Unknown words and tags answer 0 and an empty word.
int sortTagForWord(const QString& word);
QString sortWordForTag(int tag);

} // namespace camdeck
