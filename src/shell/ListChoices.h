// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the show, filter and sort choices mean for the list: the filter, the sort and the sort menu's
// marks. Pure functions of the stored settings.

#include "library/ListFilter.h"
#include "library/ListSort.h"

#include <QString>
#include <map>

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

struct SortMenuMarks {
    std::map<int, bool> checked; // tag -> on; tags absent here keep their mark
    QString title;               // the title of item 0
};
SortMenuMarks sortMenuMarks(qint64 eventSortBy, qint64 eventSortOrder);

// The settings store the sort in words ("date", "location", "type"; "ascending", "descending"); the
// sort menu's values are the tags above. Unknown words and tags answer 0 and an empty word.
int sortTagForWord(const QString& word);
QString sortWordForTag(int tag);

} // namespace camdeck
