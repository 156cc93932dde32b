// SPDX-License-Identifier: GPL-3.0-or-later
// The list's filter and sort as the show, filter and sort choices make them, shown through the proxy
// over the table model, and the controller's batches.
#include "ListTestRows.h"
#include "library/VideoListController.h"
#include "shell/ListChoices.h"
#include "shell/VideoListProxy.h"
#include "shell/VideoTableModel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using testing::at;
using testing::makeRow;

// Checks which rows the list shows and in what order, from the stored choices to the proxy's
// output. Rows are set on the controller, whose contentChanged signal carries them through the
// table model to the proxy; the proxy alone filters and sorts, so the model still counts hidden
// rows. ShownList ties the three together, and most checks compare shownRows() with an expected
// order. Rows are shared pointers, so those comparisons are by identity, while this helper reduces
// rows to their types where only the kind matters.
std::vector<QString> types(const std::vector<TableRowPtr>& rows) {
    std::vector<QString> out;
    for (const auto& row : rows)
        out.push_back(row->type);
    return out;
}

// The controller, the table model over it and the proxy the list view shows.
struct ShownList {
    // The order of these members matters: each is built on the one before it, and destruction runs
    // backwards, so nothing outlives what it refers to.
    VideoListController list;
    VideoTableModel model{list};
    VideoListProxy shown{model};
    // Watches the proxy during all changes and aborts the test program as soon as it breaks a rule
    // of Qt's item models.
    QAbstractItemModelTester tester{&shown, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST(ListFilter, MatchesTypesExactlyAndDaysAsHalfOpenRanges) {
    // The start belongs to the day and the end doesn't: 2 May 00:00 is accepted, 3 May 00:00 is
    // not.
    const DayRange day{QDate(2021, 5, 2).startOfDay(), QDate(2021, 5, 3).startOfDay()};
    struct Case {
        const char* what;
        ClipKinds kinds;
        // When false the filter gets no day at all, and then the date plays no part.
        bool onTheDay;
        QString type;
        QDateTime date;
        bool accepted;
    };
    const Case cases[] = {
        {"saved kind", ClipKind::saved, false, "Saved Clips", at(1, 12), true},
        {"other kind", ClipKind::saved, false, "Recent Clips", at(1, 12), false},
        {"case matters", ClipKind::saved, false, "saved clips", at(1, 12), false},
        {"unknown type", ClipKind::other, false, "x*", at(1, 12), true},
        {"exactly at midnight", allClipKinds, true, "Saved Clips", at(2, 0), true},
        {"the evening before", allClipKinds, true, "Saved Clips", at(1, 23, 59, 59), false},
        {"the next midnight", allClipKinds, true, "Saved Clips", at(3, 0), false},
        {"day and kind", ClipKind::recent, true, "Saved Clips", at(2, 12), false},
        {"undated", allClipKinds, true, "Saved Clips", QDateTime(), false},
    };
    for (const auto& c : cases) {
        // A new filter for each case, so a day set by one can't leak into the next.
        ListFilter filter;
        filter.kinds = c.kinds;
        if (c.onTheDay)
            filter.day = day;
        EXPECT_EQ(filter.accepts(*makeRow(c.type, c.date)), c.accepted) << c.what;
    }
}

TEST(ListChoices, EveryFilterValueShowsItsTypes) {
    // The row with an empty type stands for the kind "other"; the hours 1 to 4 give the rows a
    // fixed date order.
    const std::vector<TableRowPtr> rows{makeRow("Sentry Clips", at(1, 1)), makeRow("Saved Clips", at(1, 2)),
                                        makeRow("Recent Clips", at(1, 3)), makeRow("", at(1, 4))};
    struct Case {
        qint64 filterBy;
        std::vector<QString> shown;
    };
    // The values add up: 1 is Sentry, 2 Saved and 4 Recent, so 5 shows Sentry and Recent. Rows of
    // another type appear with 0 and with the sums 3, 5 and 7, but not beside a single kind.
    const Case cases[] = {
        {0, {""}},
        {1, {"Sentry Clips"}},
        {2, {"Saved Clips"}},
        {3, {"Sentry Clips", "Saved Clips", ""}},
        {4, {"Recent Clips"}},
        {5, {"Sentry Clips", "Recent Clips", ""}},
        {6, {"Saved Clips", "Recent Clips", ""}},
        {7, {"Sentry Clips", "Saved Clips", "Recent Clips", ""}},
        {42, {"Sentry Clips", "Saved Clips", "Recent Clips", ""}}, // no such value: everything
    };
    for (const auto& c : cases) {
        ShownList list;
        list.list.setContent(rows);
        // Sorting by ascending date brings the rows out in the order they were written above,
        // which the expected lists rely on.
        list.shown.setListSort({SortKey::date, Qt::AscendingOrder});
        list.shown.setFilter(typeFilter(c.filterBy));
        EXPECT_EQ(types(list.shown.shownRows()), c.shown) << c.filterBy;
    }
}

TEST(ListChoices, DayFilterCarriesTheDayAndTheTypes) {
    const DayRange day{QDate(2021, 5, 2).startOfDay(), QDate(2021, 5, 3).startOfDay()};
    const ListFilter recentOnly = dayFilter(day, 4);
    EXPECT_EQ(recentOnly.day, day);
    EXPECT_EQ(recentOnly.kinds, ClipKinds(ClipKind::recent));
    EXPECT_EQ(dayFilter(day, 7).kinds, allClipKinds);
    // A filter by type alone leaves the day unset rather than covering all days.
    EXPECT_FALSE(typeFilter(7).day.has_value());
}

TEST(ListChoices, SortFollowsTheStoredWords) {
    struct Case {
        QString sortBy, order;
        SortKey key;
        Qt::SortOrder direction;
    };
    const Case cases[] = {
        {"date", "descending", SortKey::date, Qt::DescendingOrder},
        {"location", "ascending", SortKey::location, Qt::AscendingOrder},
        {"type", "descending", SortKey::type, Qt::DescendingOrder},
        // Words it does not know (an old number among them) sort by date, newest first.
        {"3001", "up", SortKey::date, Qt::DescendingOrder},
    };
    for (const auto& c : cases) {
        // Both words are parsed together; an unknown pair such as "3001" and "up" falls back to
        // date, descending.
        const ListSort sort = listSortFor(c.sortBy, c.order);
        EXPECT_EQ(sort.key, c.key) << c.sortBy.toStdString();
        EXPECT_EQ(sort.order, c.direction) << c.order.toStdString();
    }
    // The actions' data are the stored words, and a key's word is no direction's.
    EXPECT_EQ(sortKeyWord(SortKey::location), "location");
    EXPECT_EQ(sortOrderWord(Qt::AscendingOrder), "ascending");
    EXPECT_EQ(sortKeyOfWord("type"), SortKey::type);
    // Keys and directions are looked up separately, and a word of the wrong sort gives an empty
    // result instead of a default.
    EXPECT_FALSE(sortKeyOfWord("ascending"));
    EXPECT_FALSE(sortOrderOfWord("date"));
}

TEST(VideoListProxy, SortsStablyAndPutsVideosWithoutACityLastWhenDescending) {
    ShownList list;
    const auto a = makeRow("Saved Clips", at(1, 1), "Austin");
    const auto b = makeRow("Recent Clips", at(1, 2));
    const auto c = makeRow("Sentry Clips", at(1, 3), "Boston");
    const auto d = makeRow("Recent Clips", at(1, 4));
    list.list.setContent({a, b, c, d});
    list.shown.setListSort({SortKey::location, Qt::DescendingOrder});
    // Boston comes before Austin, then the two rows without a city. Those two tie and keep the
    // order b, d in which they were added; descending order doesn't turn ties around.
    EXPECT_EQ(list.shown.shownRows(), (std::vector<TableRowPtr>{c, a, b, d}));
    list.shown.setListSort({SortKey::location, Qt::AscendingOrder});
    // An empty city sorts before any name, so ascending order puts b and d first, again in the
    // order added.
    EXPECT_EQ(list.shown.shownRows(), (std::vector<TableRowPtr>{b, d, a, c}));
    list.shown.setListSort({SortKey::date, Qt::AscendingOrder});
    EXPECT_EQ(list.shown.shownRows(), (std::vector<TableRowPtr>{a, b, c, d}));

    // A changed flag redraws the rows; equal rows keep their order under the running sort.
    list.shown.setListSort({SortKey::location, Qt::DescendingOrder});
    d->flagged = true;
    // Setting a field on a shared row tells nobody, so the test sends the controller's signal
    // itself to make the model and the proxy take the rows in again.
    emit list.list.contentChanged();
    EXPECT_EQ(list.shown.shownRows(), (std::vector<TableRowPtr>{c, a, b, d}));
}

TEST(VideoListProxy, EqualTypesFollowTheDateInTheChosenDirection) {
    ShownList list;
    // Added out of date order, so the scan's order would not pass for the date's.
    const auto late = makeRow("Saved Clips", at(3, 1));
    const auto sentry = makeRow("Sentry Clips", at(2, 1));
    const auto early = makeRow("Saved Clips", at(1, 1));
    const auto middle = makeRow("Saved Clips", at(2, 1));
    list.list.setContent({late, sentry, early, middle});
    list.shown.setListSort({SortKey::type, Qt::AscendingOrder});
    // The dates 1, 2 and 3 May decide among the three Saved rows, although late was added first.
    EXPECT_EQ(list.shown.shownRows(), (std::vector<TableRowPtr>{early, middle, late, sentry}));
    list.shown.setListSort({SortKey::type, Qt::DescendingOrder});
    // Here the direction applies to the tie as well: within Saved Clips the dates now run 3, 2, 1
    // May. Rows with equal locations behave differently and keep their order.
    EXPECT_EQ(list.shown.shownRows(), (std::vector<TableRowPtr>{sentry, late, middle, early}));
}

TEST(VideoListController, ABatchOfChangesIsAnnouncedOnceAtItsEnd) {
    ShownList list;
    list.shown.setFilter(typeFilter(4));
    QSignalSpy changes(&list.list, &VideoListController::contentChanged);
    // Until endUpdates() the added rows stay out of the model and no signal is sent, so a view
    // never sees a half-finished batch.
    list.list.beginUpdates();
    list.list.addObject(makeRow("Saved Clips", at(1, 1)));
    list.list.addObject(makeRow("Recent Clips", at(1, 2)));
    EXPECT_EQ(list.model.rowCount(), 0);
    EXPECT_EQ(changes.count(), 0);
    list.list.endUpdates();
    EXPECT_EQ(changes.count(), 1);
    // The model holds both rows while the proxy shows one: filtering happens only in the proxy.
    EXPECT_EQ(list.model.rowCount(), 2);
    EXPECT_EQ(types(list.shown.shownRows()), (std::vector<QString>{"Recent Clips"})); // the filter holds
}

TEST(VideoListProxy, TheSelectionFollowsItsRowsWhileTheyAreShown) {
    ShownList list;
    const auto saved = makeRow("Saved Clips", at(1, 1));
    const auto recent = makeRow("Recent Clips", at(1, 2));
    list.list.setContent({saved, recent});
    list.shown.setListSort({SortKey::date, Qt::AscendingOrder});
    QItemSelectionModel selection(&list.shown);
    // Turns the selected indexes into the rows behind them, since positions change with each sort
    // and only the row objects can be compared across it.
    const auto selectedRows = [&] {
        std::vector<TableRowPtr> rows;
        for (const QModelIndex& index : selection.selectedRows())
            rows.push_back(list.shown.rowAt(index.row()));
        return rows;
    };
    // Covers columns 0 to 4 because selectedRows() reports a row only when all its columns are
    // selected.
    selection.select(QItemSelection(list.shown.index(0, 0), list.shown.index(1, 4)),
                     QItemSelectionModel::Select);
    // Created after the first selection, so its count starts from zero.
    QSignalSpy changes(&selection, &QItemSelectionModel::selectionChanged);

    list.shown.setListSort({SortKey::date, Qt::DescendingOrder}); // reversed: still both selected
    EXPECT_EQ(selectedRows(), (std::vector<TableRowPtr>{recent, saved}));
    // The selection moves along with its rows; clearing and selecting again would have sent the
    // signal and disturbed whoever listens to it.
    EXPECT_EQ(changes.count(), 0);

    list.shown.setFilter(typeFilter(2)); // the recent row leaves the list and the selection
    EXPECT_EQ(selectedRows(), (std::vector<TableRowPtr>{saved}));
    // Filtering out a selected row does change the selection, and is announced once.
    EXPECT_EQ(changes.count(), 1);

    list.shown.setFilter(typeFilter(7)); // coming back does not reselect it
    // The recent row is shown again but unselected: the selection holds no memory of rows that
    // were filtered out.
    EXPECT_EQ(selectedRows(), (std::vector<TableRowPtr>{saved}));
}

} // namespace
} // namespace camdeck
