// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ListChoices.h"

namespace camdeck {

ClipKinds clipKindsForFilterBy(qint64 filterBy) {
    if (filterBy < 0 || filterBy > 7)
        return allClipKinds;
    ClipKinds kinds;
    if (filterBy & 1)
        kinds |= ClipKind::sentry;
    if (filterBy & 2)
        kinds |= ClipKind::saved;
    if (filterBy & 4)
        kinds |= ClipKind::recent;
    const bool oneKind = filterBy == 1 || filterBy == 2 || filterBy == 4;
    if (!oneKind)
        kinds |= ClipKind::other;
    return kinds;
}

ListFilter typeFilter(qint64 filterBy) {
    return {clipKindsForFilterBy(filterBy), std::nullopt};
}

ListFilter dayFilter(const DayRange& day, qint64 filterBy) {
    return {clipKindsForFilterBy(filterBy), day};
}

ListSort listSortFor(qint64 eventSortBy, qint64 eventSortOrder) {
    SortKey key = SortKey::date;
    if (eventSortBy == sortTag::location)
        key = SortKey::location;
    else if (eventSortBy == sortTag::type)
        key = SortKey::type;
    return {key, eventSortOrder == sortTag::ascending ? Qt::AscendingOrder : Qt::DescendingOrder};
}

SortMenuMarks sortMenuMarks(qint64 eventSortBy, qint64 eventSortOrder) {
    SortMenuMarks marks;
    marks.title = QStringLiteral("Sort by Date");
    if (eventSortBy == sortTag::type) {
        marks.checked = {{sortTag::type, true}, {sortTag::location, false}, {sortTag::date, false}};
        marks.title = QStringLiteral("Sort by Type");
    } else if (eventSortBy == sortTag::location) {
        marks.checked = {{sortTag::location, true}, {sortTag::date, false}, {sortTag::type, false}};
        marks.title = QStringLiteral("Sort by Location");
    } else if (eventSortBy == sortTag::date) {
        marks.checked = {{sortTag::date, true}, {sortTag::location, false}, {sortTag::type, false}};
    }
    const bool ascending = eventSortOrder == sortTag::ascending;
    marks.checked[sortTag::ascending] = ascending;
    marks.checked[sortTag::descending] = !ascending;
    return marks;
}

namespace {
const std::pair<int, const char*> sortWords[] = {{sortTag::date, "date"},
                                                 {sortTag::location, "location"},
                                                 {sortTag::type, "type"},
                                                 {sortTag::ascending, "ascending"},
                                                 {sortTag::descending, "descending"}};
} // namespace

int sortTagForWord(const QString& word) {
    for (const auto& [tag, spelled] : sortWords)
        if (word == QLatin1String(spelled))
            return tag;
    return 0;
}

QString sortWordForTag(int tag) {
    for (const auto& [known, spelled] : sortWords)
        if (tag == known)
            return QString::fromLatin1(spelled);
    return {};
}

qint64 filterByFromSegments(bool sentry, bool saved, bool recent) {
    return (sentry ? 1 : 0) + (saved ? 2 : 0) + (recent ? 4 : 0);
}

} // namespace camdeck
