// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ListChoices.h"

namespace camdeck {

// Translates between the stored filter and sort settings and the values the list works with. Both
// filter builders take their clip kinds from clipKindsForFilterBy, and differ only in whether a
// day range is set. The sort words stand in two tables that wordOf and valueOf search in opposite
// directions, so each word is spelled once for reading and writing.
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
    // Traced: 3 gives sentry, saved and other; 4 gives recent only; 0 sets none of the bits and
    // ends as other alone.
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

namespace {
const std::pair<SortKey, const char*> keyWords[] = {
    {SortKey::date, "date"}, {SortKey::location, "location"}, {SortKey::type, "type"}};
const std::pair<Qt::SortOrder, const char*> orderWords[] = {{Qt::AscendingOrder, "ascending"},
                                                            {Qt::DescendingOrder, "descending"}};

// Taking the table by reference lets the compiler deduce its length. A value that is not in the
// table gives a null string.
template <typename Value, std::size_t count>
QString wordOf(const std::pair<Value, const char*> (&words)[count], Value value) {
    for (const auto& [known, spelled] : words)
        if (known == value)
            return QString::fromLatin1(spelled);
    return {};
}

template <typename Value, std::size_t count>
std::optional<Value> valueOf(const std::pair<Value, const char*> (&words)[count], const QString& word) {
    // The match is exact and case-sensitive: "Date" is not "date" and gives nullopt.
    for (const auto& [value, spelled] : words)
        if (word == QLatin1String(spelled))
            return value;
    return std::nullopt;
}
} // namespace

QString sortKeyWord(SortKey key) {
    return wordOf(keyWords, key);
}

std::optional<SortKey> sortKeyOfWord(const QString& word) {
    return valueOf(keyWords, word);
}

QString sortOrderWord(Qt::SortOrder order) {
    return wordOf(orderWords, order);
}

std::optional<Qt::SortOrder> sortOrderOfWord(const QString& word) {
    return valueOf(orderWords, word);
}

ListSort listSortFor(const QString& sortBy, const QString& sortOrder) {
    // The two words fall back separately: "type" with an unknown direction still sorts by type,
    // descending.
    return {sortKeyOfWord(sortBy).value_or(SortKey::date),
            sortOrderOfWord(sortOrder).value_or(Qt::DescendingOrder)};
}

qint64 filterByFromSegments(bool sentry, bool saved, bool recent) {
    // The inverse of the bit tests in clipKindsForFilterBy, with a result that stays within 0 to
    // 7: sentry and recent give 1 + 4 = 5.
    return (sentry ? 1 : 0) + (saved ? 2 : 0) + (recent ? 4 : 0);
}

} // namespace camdeck
