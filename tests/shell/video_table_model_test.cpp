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
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTemporaryDir>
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

// An event whose second minute has an empty back file carries the damaged marker on its title, the
// tooltip naming camera and minute; a whole one carries none. Only the files' box headers are read,
// so a few bytes stand for each file.
TEST(VideoTableModelDamage, ARowWithDamagedFilesIsMarkedAndItsTooltipSaysWhich) {
    QTemporaryDir dir;
    QByteArray whole(8, '\0');
    whole[3] = 8;
    whole.replace(4, 4, "ftyp");
    QByteArray moov = whole;
    moov.replace(4, 4, "moov");
    whole += moov;
    const auto eventFolder = [&](const QString& name, bool damaged) {
        const QString folder = dir.filePath("SavedClips/" + name);
        QDir().mkpath(folder);
        for (const QString& minute :
             {QStringLiteral("2021-05-01_10-15-00"), QStringLiteral("2021-05-01_10-16-00")})
            for (const Camera camera : classicCameras) {
                QFile file(folder + "/" + minute + cameraSuffix(camera));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                if (!(damaged && camera == Camera::back && minute.endsWith("16-00")))
                    file.write(whole);
            }
        return std::make_shared<TableRow>(false, folder, name, at(1, 10), false, "", "Saved Clips", nullptr);
    };
    const TableRowPtr damaged = eventFolder("2021-05-01_10-17-00", true);
    const TableRowPtr whole_ = eventFolder("2021-05-02_10-17-00", false);
    VideoListController list;
    list.setContent({damaged, whole_});
    VideoTableModel model{list};
    const auto data = [&](const TableRowPtr& row, int role) {
        for (int i = 0; i < model.rowCount(); ++i)
            if (model.rowAt(i) == row)
                return model.data(model.index(i, VideoTableModel::titleColumn), role);
        return QVariant();
    };
    EXPECT_FALSE(data(damaged, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(data(damaged, Qt::ToolTipRole).toString().contains("back: 10:16 (empty)"));
    EXPECT_FALSE(data(whole_, Qt::DecorationRole).isValid());
    EXPECT_FALSE(data(whole_, Qt::ToolTipRole).toString().contains("Damaged"));
}

} // namespace
} // namespace camdeck
