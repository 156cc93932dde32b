// SPDX-License-Identifier: GPL-3.0-or-later
// The list's model follows the controller with the narrowest change, and the proxy over it sorts and
// filters: rows keep their persistent indexes through a sort, a filter and a removal, and only a new
// set of rows resets the model.
#include "ListTestRows.h"
#include "library/VideoListController.h"
#include "shell/ListChoices.h"
#include "shell/VideoListProxy.h"
#include "shell/VideoTableModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using testing::at;
using testing::makeRow;

class VideoTableModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 6; ++i)
            rows.push_back(makeRow(i % 2 ? "Recent Clips" : "Saved Clips", at(1 + i, 12)));
        list.setContent(rows);
        proxy.setListSort({SortKey::date, Qt::AscendingOrder});
        resets.clear();
        proxyResets.clear();
    }

    // The rows the model holds, in order.
    std::vector<TableRowPtr> held() const {
        std::vector<TableRowPtr> out;
        for (int i = 0; i < model.rowCount(); ++i)
            out.push_back(model.rowAt(i));
        return out;
    }
    // The rows the proxy shows, in order, made independently of the proxy's own list.
    std::vector<TableRowPtr> expected(const ListFilter& filter, bool ascending) const {
        std::vector<TableRowPtr> out;
        for (const auto& row : list.content())
            if (filter.accepts(*row))
                out.push_back(row);
        std::ranges::sort(out, [&](const TableRowPtr& a, const TableRowPtr& b) {
            return ascending ? a->date < b->date : a->date > b->date;
        });
        return out;
    }

    std::vector<TableRowPtr> rows;
    VideoListController list;
    VideoTableModel model{list};
    VideoListProxy proxy{model};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester proxyTester{&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy resets{&model, &QAbstractItemModel::modelReset};
    QSignalSpy proxyResets{&proxy, &QAbstractItemModel::modelReset};
};

TEST_F(VideoTableModelTest, PersistentIndexesFollowTheirRowsThroughSortFilterAndRemoval) {
    const QPersistentModelIndex third(proxy.index(2, VideoTableModel::titleColumn));
    const QPersistentModelIndex second(proxy.index(1, VideoTableModel::titleColumn));

    proxy.setListSort({SortKey::date, Qt::DescendingOrder});
    EXPECT_EQ(proxy.shownRows(), expected({}, false));
    EXPECT_EQ(third.row(), 3);
    EXPECT_EQ(third.column(), VideoTableModel::titleColumn);

    proxy.setFilter(typeFilter(2)); // Saved only: rows 0, 2, 4 of the content
    EXPECT_EQ(proxy.shownRows(), expected(typeFilter(2), false));
    EXPECT_EQ(proxy.rowAt(third.row()), rows[2]);
    EXPECT_FALSE(second.isValid()); // a Recent row, filtered out

    proxy.setFilter(typeFilter(7)); // the hidden rows come back in their places
    EXPECT_EQ(proxy.shownRows(), expected({}, false));
    EXPECT_EQ(proxy.rowAt(third.row()), rows[2]);

    list.removeObject(rows[4]);
    EXPECT_EQ(held(), list.content());
    EXPECT_EQ(proxy.shownRows(), expected({}, false));
    EXPECT_EQ(proxy.rowAt(third.row()), rows[2]);
    EXPECT_EQ(proxy.rowOf(rows[4]), -1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(proxyResets.count(), 0);
}

TEST_F(VideoTableModelTest, AChangedFieldRedrawsWithoutMovingAnything) {
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy moved(&model, &QAbstractItemModel::layoutChanged);
    rows[1]->flagged = true;
    emit list.contentChanged();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(VideoTableModelTest, ScatteredRemovalsOfALongListLeaveTheRightRows) {
    std::vector<TableRowPtr> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(makeRow("Recent Clips", at(1, 0).addSecs(i * 60)));
    list.setContent(many);
    ASSERT_EQ(resets.count(), 1); // none of the old rows is kept
    std::vector<TableRowPtr> everyThird;
    for (int i = 0; i < 300; i += 3)
        everyThird.push_back(many[i]);
    list.removeObjects(everyThird);
    EXPECT_EQ(held(), list.content());
    EXPECT_EQ(proxy.shownRows(), expected({}, true));
    EXPECT_EQ(model.rowCount(), 300 - int(everyThird.size()));
    EXPECT_EQ(resets.count(), 1);
}

TEST_F(VideoTableModelTest, ANewSetOfRowsResetsTheModel) {
    list.setContent({makeRow("Saved Clips", at(9, 9))});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(held(), list.content());
}

} // namespace
} // namespace camdeck
