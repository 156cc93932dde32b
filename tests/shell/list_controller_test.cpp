// SPDX-License-Identifier: GPL-3.0-or-later
// The list controller and the predicates and sorts that the show, filter and sort choices make.
#include "ListTestRows.h"
#include "library/VideoListController.h"
#include "shell/ListChoices.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using testing::at;
using testing::makeRow;

std::vector<QString> types(const std::vector<TableRowPtr>& rows) {
    std::vector<QString> out;
    for (const auto& row : rows)
        out.push_back(row->type);
    return out;
}

TEST(ListPredicate, EvaluatesTheFormatStringsTheListUses) {
    const auto saved = makeRow("Saved Clips", at(1, 12));
    const auto recent = makeRow("Recent Clips", at(1, 12));
    const auto typeless = makeRow("", at(1, 12));
    struct Case {
        QString format;
        bool saved, recent, typeless;
    };
    const Case cases[] = {
        {"type = \"\"", false, false, true},
        {"(type = \"Saved Clips\")", true, false, false},
        {"(type != \"Recent Clips\")", true, false, true},
        {"(type = \"saved clips\")", false, false, false}, // exact and case-sensitive
    };
    for (const auto& c : cases) {
        const ListPredicate predicate(c.format);
        ASSERT_TRUE(predicate.isValid()) << c.format.toStdString();
        EXPECT_EQ(predicate.evaluate(*saved), c.saved) << c.format.toStdString();
        EXPECT_EQ(predicate.evaluate(*recent), c.recent) << c.format.toStdString();
        EXPECT_EQ(predicate.evaluate(*typeless), c.typeless) << c.format.toStdString();
    }
    EXPECT_FALSE(ListPredicate("(type = ").isValid());
    EXPECT_FALSE(ListPredicate("(type = \"x\")").evaluate(*makeRow("x*", at(1, 1))));
}

TEST(ListChoices, EveryFilterValueHasItsExactPredicateAndShowsItsTypes) {
    const std::vector<TableRowPtr> rows{makeRow("Sentry Clips", at(1, 1)), makeRow("Saved Clips", at(1, 2)),
                                        makeRow("Recent Clips", at(1, 3)), makeRow("", at(1, 4))};
    struct Case {
        qint64 filterBy;
        std::optional<QString> format;
        std::vector<QString> shown;
    };
    const Case cases[] = {
        {0, "type = \"\"", {""}},
        {1, "(type = \"Sentry Clips\")", {"Sentry Clips"}},
        {2, "(type = \"Saved Clips\")", {"Saved Clips"}},
        {3, "(type != \"Recent Clips\")", {"Sentry Clips", "Saved Clips", ""}},
        {4, "(type = \"Recent Clips\")", {"Recent Clips"}},
        {5, "(type != \"Saved Clips\")", {"Sentry Clips", "Recent Clips", ""}},
        {6, "(type != \"Sentry Clips\")", {"Saved Clips", "Recent Clips", ""}},
        {7, std::nullopt, {"Sentry Clips", "Saved Clips", "Recent Clips", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typePredicateFormat(c.filterBy), c.format) << c.filterBy;
        VideoListController list;
        list.setContent(rows);
        list.setFilterPredicate(typePredicate(c.filterBy));
        EXPECT_EQ(types(list.arrangedObjects()), c.shown) << c.filterBy;
    }
}

TEST(ListChoices, DayPredicateCarriesItsFormatAndArgumentsAndSplitsAtMidnight) {
    const QDateTime start = QDate(2021, 5, 2).startOfDay(), end = QDate(2021, 5, 3).startOfDay();
    const ListPredicate recentOnly = dayPredicate(start, end, 4);
    EXPECT_EQ(recentOnly.predicateFormat(), "(date >= %@) && (date < %@) && (type = \"Recent Clips\")");
    EXPECT_EQ(recentOnly.arguments(), (QVariantList{start, end}));
    EXPECT_EQ(dayPredicate(start, end, 7).predicateFormat(), "(date >= %@) && (date < %@)");

    const ListPredicate all = dayPredicate(start, end, 7);
    EXPECT_TRUE(all.evaluate(*makeRow("Saved Clips", at(2, 0))));           // exactly at midnight
    EXPECT_FALSE(all.evaluate(*makeRow("Saved Clips", at(1, 23, 59, 59)))); // the evening before
    EXPECT_FALSE(all.evaluate(*makeRow("Saved Clips", at(3, 0))));
    EXPECT_FALSE(recentOnly.evaluate(*makeRow("Saved Clips", at(2, 12))));
}

TEST(ListChoices, SortDescriptorAndMenuMarksFollowTheStoredTags) {
    struct Case {
        qint64 sortBy, order;
        QString key;
        bool ascending;
        QString title;
        std::map<int, bool> marks;
    };
    const Case cases[] = {
        {3000,
         3011,
         "date",
         false,
         "Sort by Date",
         {{3000, true}, {3001, false}, {3003, false}, {3010, false}, {3011, true}}},
        {3001,
         3010,
         "subtitle",
         true,
         "Sort by Location",
         {{3000, false}, {3001, true}, {3003, false}, {3010, true}, {3011, false}}},
        {3003,
         3011,
         "type",
         false,
         "Sort by Type",
         {{3000, false}, {3001, false}, {3003, true}, {3010, false}, {3011, true}}},
        // An unknown key sorts by date and changes no key marks.
        {3002, 42, "date", false, "Sort by Date", {{3010, false}, {3011, true}}},
    };
    for (const auto& c : cases) {
        const SortDescriptor descriptor = sortDescriptorFor(c.sortBy, c.order);
        EXPECT_EQ(descriptor.key, c.key) << c.sortBy;
        EXPECT_EQ(descriptor.ascending, c.ascending) << c.sortBy;
        const SortMenuMarks marks = sortMenuMarks(c.sortBy, c.order);
        EXPECT_EQ(marks.title, c.title) << c.sortBy;
        EXPECT_EQ(marks.checked, c.marks) << c.sortBy;
    }
    EXPECT_EQ(sortDescriptorFor(3000, 3011).description(), "(date, descending)");
}

TEST(VideoListController, SortsStablyAndPutsVideosWithoutACityLastWhenDescending) {
    VideoListController list;
    const auto a = makeRow("Saved Clips", at(1, 1), "Austin");
    const auto b = makeRow("Recent Clips", at(1, 2));
    const auto c = makeRow("Sentry Clips", at(1, 3), "Boston");
    const auto d = makeRow("Recent Clips", at(1, 4));
    list.setContent({a, b, c, d});
    list.setSortDescriptors({sortDescriptorFor(3001, 3011)});
    EXPECT_EQ(list.arrangedObjects(), (std::vector<TableRowPtr>{c, a, b, d}));
    list.setSortDescriptors({sortDescriptorFor(3000, 3010)});
    EXPECT_EQ(list.arrangedObjects(), (std::vector<TableRowPtr>{a, b, c, d}));
}

TEST(VideoListController, AddingARowClearsThePredicate) {
    VideoListController list;
    list.setContent({makeRow("Saved Clips", at(1, 1))});
    list.setFilterPredicate(typePredicate(4));
    EXPECT_TRUE(list.arrangedObjects().empty());
    list.addObject(makeRow("Sentry Clips", at(1, 2)));
    EXPECT_FALSE(list.filterPredicate().has_value());
    EXPECT_EQ(list.arrangedObjects().size(), 2u);
}

TEST(VideoListController, ABatchOfChangesIsArrangedOnceAtItsEnd) {
    VideoListController list;
    list.setFilterPredicate(typePredicate(4));
    QSignalSpy rearranged(&list, &VideoListController::arrangedObjectsChanged);
    list.beginUpdates();
    list.addObject(makeRow("Saved Clips", at(1, 1)));
    list.addObject(makeRow("Sentry Clips", at(1, 2)));
    EXPECT_TRUE(list.arrangedObjects().empty());
    EXPECT_EQ(rearranged.count(), 0);
    list.endUpdates();
    EXPECT_EQ(rearranged.count(), 1);
    EXPECT_EQ(list.arrangedObjects().size(), 2u); // the additions cleared the predicate
}

TEST(VideoListController, SelectionFollowsItsRowsWhileTheyStayArranged) {
    VideoListController list;
    const auto saved = makeRow("Saved Clips", at(1, 1));
    const auto recent = makeRow("Recent Clips", at(1, 2));
    list.setContent({saved, recent});
    list.setSelectionIndexes({0, 1, 7}); // 7 is no row
    QSignalSpy changes(&list, &VideoListController::selectionChanged);

    list.setSortDescriptors({sortDescriptorFor(3000, 3011)}); // reversed: still both selected
    EXPECT_EQ(list.selectionIndexes(), (std::vector<int>{0, 1}));
    EXPECT_EQ(changes.count(), 0);

    list.setFilterPredicate(typePredicate(2)); // the recent row leaves the list and the selection
    EXPECT_EQ(list.selectedObjects(), (std::vector<TableRowPtr>{saved}));
    EXPECT_EQ(changes.count(), 1);

    list.setFilterPredicate(std::nullopt); // coming back does not reselect it
    EXPECT_EQ(list.selectedObjects(), (std::vector<TableRowPtr>{saved}));
}

} // namespace
} // namespace camdeck
