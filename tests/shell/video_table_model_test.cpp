// SPDX-License-Identifier: GPL-3.0-or-later
// The list's model follows the controller with the narrowest change: rows keep their persistent
// indexes through a sort, a filter and a removal, and only a new set of rows resets the model.
#include "ListTestRows.h"
#include "library/VideoListController.h"
#include "shell/ListChoices.h"
#include "shell/VideoTableModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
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
        list.setSortDescriptors({sortDescriptorFor(3000, 3010)}); // by date, ascending
        resets.clear();
    }

    // The rows the model shows, in order.
    std::vector<TableRowPtr> shown() const {
        std::vector<TableRowPtr> out;
        for (int i = 0; i < model.rowCount(); ++i)
            out.push_back(model.rowAt(i));
        return out;
    }

    std::vector<TableRowPtr> rows;
    VideoListController list;
    VideoTableModel model{list};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy resets{&model, &QAbstractItemModel::modelReset};
};

TEST_F(VideoTableModelTest, PersistentIndexesFollowTheirRowsThroughSortFilterAndRemoval) {
    const QPersistentModelIndex third(model.index(2, VideoTableModel::titleColumn));
    const QPersistentModelIndex second(model.index(1, VideoTableModel::titleColumn));

    list.setSortDescriptors({sortDescriptorFor(3000, 3011)}); // descending
    EXPECT_EQ(shown(), list.arrangedObjects());
    EXPECT_EQ(third.row(), 3);
    EXPECT_EQ(third.column(), VideoTableModel::titleColumn);

    list.setFilterPredicate(typePredicate(2)); // Saved only: rows 0, 2, 4 of the content
    EXPECT_EQ(shown(), list.arrangedObjects());
    EXPECT_EQ(model.rowAt(third.row()), rows[2]);
    EXPECT_FALSE(second.isValid()); // a Recent row, filtered out

    list.setFilterPredicate(std::nullopt); // the hidden rows come back in their places
    EXPECT_EQ(shown(), list.arrangedObjects());
    EXPECT_EQ(model.rowAt(third.row()), rows[2]);

    list.removeObject(rows[4]);
    EXPECT_EQ(shown(), list.arrangedObjects());
    EXPECT_EQ(model.rowAt(third.row()), rows[2]);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(VideoTableModelTest, AChangedFieldRedrawsWithoutMovingAnything) {
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy moved(&model, &QAbstractItemModel::layoutChanged);
    rows[1]->flagged = true;
    emit list.arrangedObjectsChanged();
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
    EXPECT_EQ(shown(), list.arrangedObjects());
    EXPECT_EQ(model.rowCount(), 300 - int(everyThird.size()));
    EXPECT_EQ(resets.count(), 1);
}

TEST_F(VideoTableModelTest, ANewSetOfRowsResetsTheModel) {
    list.setContent({makeRow("Saved Clips", at(9, 9))});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(shown(), list.arrangedObjects());
}

} // namespace
} // namespace camdeck
