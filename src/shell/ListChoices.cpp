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

namespace {

std::optional<int> storedTag(const QVariant& stored) {
    bool ok = false;
    const int tag = stored.toString().trimmed().toInt(&ok);
    return ok ? std::optional(tag) : std::nullopt;
}

} // namespace

bool isSortTag(const QVariant& stored) {
    return storedTag(stored).has_value();
}

std::optional<SortKey> sortKeyFromStored(const QVariant& stored) {
    for (const SortKey key : {SortKey::date, SortKey::location, SortKey::type})
        if (stored.toString() == sortKeyWord(key))
            return key;
    switch (storedTag(stored).value_or(0)) {
    case sortTag::date:
        return SortKey::date;
    case sortTag::location:
        return SortKey::location;
    case sortTag::type:
        return SortKey::type;
    default:
        return std::nullopt;
    }
}

std::optional<Qt::SortOrder> sortOrderFromStored(const QVariant& stored) {
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
        if (stored.toString() == sortOrderWord(order))
            return order;
    switch (storedTag(stored).value_or(0)) {
    case sortTag::ascending:
        return Qt::AscendingOrder;
    case sortTag::descending:
        return Qt::DescendingOrder;
    default:
        return std::nullopt;
    }
}

QString sortKeyWord(SortKey key) {
    switch (key) {
    case SortKey::location:
        return QStringLiteral("location");
    case SortKey::type:
        return QStringLiteral("type");
    case SortKey::date:
        break;
    }
    return QStringLiteral("date");
}

QString sortOrderWord(Qt::SortOrder order) {
    return order == Qt::AscendingOrder ? QStringLiteral("ascending") : QStringLiteral("descending");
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

qint64 filterByFromSegments(bool sentry, bool saved, bool recent) {
    return (sentry ? 1 : 0) + (saved ? 2 : 0) + (recent ? 4 : 0);
}

} // namespace camdeck
