// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ListChoices.h"

namespace camdeck {

std::optional<QString> typePredicateFormat(qint64 filterBy) {
    switch (filterBy) {
    case 0:
        return QStringLiteral("type = \"\"");
    case 1:
        return QStringLiteral("(type = \"Sentry Clips\")");
    case 2:
        return QStringLiteral("(type = \"Saved Clips\")");
    case 3:
        return QStringLiteral("(type != \"Recent Clips\")");
    case 4:
        return QStringLiteral("(type = \"Recent Clips\")");
    case 5:
        return QStringLiteral("(type != \"Saved Clips\")");
    case 6:
        return QStringLiteral("(type != \"Sentry Clips\")");
    default:
        return std::nullopt;
    }
}

std::optional<ListPredicate> typePredicate(qint64 filterBy) {
    if (auto format = typePredicateFormat(filterBy))
        return ListPredicate(*format);
    return std::nullopt;
}

ListPredicate dayPredicate(const QDateTime& start, const QDateTime& end, qint64 filterBy) {
    QString format = QStringLiteral("(date >= %@) && (date < %@)");
    if (auto type = typePredicateFormat(filterBy))
        format += QStringLiteral(" && ") + *type;
    return ListPredicate(format, {start, end});
}

SortDescriptor sortDescriptorFor(qint64 eventSortBy, qint64 eventSortOrder) {
    QString key = QStringLiteral("date");
    if (eventSortBy == sortTag::location)
        key = QStringLiteral("subtitle");
    else if (eventSortBy == sortTag::type)
        key = QStringLiteral("type");
    return {key, eventSortOrder == sortTag::ascending};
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
