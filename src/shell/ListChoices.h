// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the show, filter and sort choices mean for the list: its filter and its sort. Pure functions of
// the stored settings.

#include "library/ListFilter.h"
#include "library/ListSort.h"

#include <QString>
#include <optional>

namespace camdeck {

inline constexpr int showCalendarDay = 1, showAllVideosMode = 2;

// "FilterBy" bits: 1 Sentry, 2 Saved, 4 Recent. Videos of no known type are shown with all three,
// with two of them, and alone when none is on; one kind alone shows that kind only. A value outside
// 0-7 shows everything.
ClipKinds clipKindsForFilterBy(qint64 filterBy);
qint64 filterByFromSegments(bool sentry, bool saved, bool recent);

// The list under the type filter, and the same for one day.
ListFilter typeFilter(qint64 filterBy);
ListFilter dayFilter(const DayRange& day, qint64 filterBy);

// The settings store the sort in words, and the sort menu's actions carry the same words in
// QAction::data(): "date", "location", "type"; "ascending", "descending".
QString sortKeyWord(SortKey key);
std::optional<SortKey> sortKeyOfWord(const QString& word);
QString sortOrderWord(Qt::SortOrder order);
std::optional<Qt::SortOrder> sortOrderOfWord(const QString& word);

// The stored words as the list's sort; a word it does not know sorts by date, newest first.
ListSort listSortFor(const QString& sortBy, const QString& sortOrder);

} // namespace camdeck
