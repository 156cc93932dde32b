// SPDX-License-Identifier: GPL-3.0-or-later
// The list keeps its place in the real window: a flag, a sort, a filter or a deletion leaves the
// selected and current row where the user put them, and the keys go where they belong.
#include "WindowFixture.h"
#include "shell/FileCommands.h"
#include "shell/SegmentedControl.h"
#include "ui_MainWindow.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

namespace camdeck {
namespace {

class ListPlaceTest : public testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        setSetting(platform::Setting::showVideos, 2); // all six videos listed
    }

    void clickRow(int row, int column = VideoTableModel::titleColumn) {
        const QRect cellRect = table().visualRect(table().model()->index(row, column));
        QTest::mouseClick(table().viewport(), Qt::LeftButton, {}, cellRect.center());
    }
    void press(Qt::Key key) { QTest::keyClick(&table(), key); }
    // Flags and deletions are done off the interface thread; the list changes when they end.
    void waitForFileCommand() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !application().fileCommands().isBusy(); }, 10000));
    }
    // Menu keys reach only the active window.
    void waitForActiveWindow() { ASSERT_TRUE(QTest::qWaitForWindowActive(application().window())); }

    TableRowPtr selectedRow() {
        const auto rows = selectedRows();
        return rows.size() == 1 ? rows.front() : nullptr;
    }
    TableRowPtr arranged(int row) { return shownRows().at(row); }
};

TEST_F(ListPlaceTest, DownGoesOnFromTheSelectedRowAfterAFlagASortAndAFilter) {
    QTemporaryDir dir;
    const auto folder = footage::buildTeslaCamTree(testing::smallTreeRecipe(dir.path()));
    ASSERT_TRUE(folder.ok) << folder.error.toStdString();
    Application& app = launch();
    app.loadFolder(folder.teslaCam);
    ASSERT_EQ(table().model()->rowCount(), 6);
    QSignalSpy resets(table().model(), &QAbstractItemModel::modelReset);

    // Flag the third row, then Down: the fourth row, not the first.
    clickRow(2);
    const TableRowPtr flagged = selectedRow();
    ASSERT_NE(flagged, nullptr);
    app.ui().actionFlag->trigger();
    waitForFileCommand();
    EXPECT_TRUE(flagged->flagged);
    EXPECT_EQ(selectedRow(), flagged);
    press(Qt::Key_Down);
    EXPECT_EQ(selectedRow(), arranged(3));
    EXPECT_EQ(app.playbackSession().playingRow(), arranged(3));

    // A sort moves the selected row; Down goes on from where it now stands.
    const TableRowPtr beforeSort = selectedRow();
    app.ui().actionSortType->trigger();
    const int sortedAt = shown().rowOf(beforeSort);
    ASSERT_GE(sortedAt, 0);
    EXPECT_EQ(selectedRow(), beforeSort);
    EXPECT_EQ(table().currentIndex().row(), sortedAt);
    EXPECT_EQ(app.playbackSession().playingRow(), beforeSort); // a sort leaves playback alone
    press(sortedAt == 0 ? Qt::Key_Down : Qt::Key_Up);
    const int next = sortedAt == 0 ? 1 : sortedAt - 1;
    const TableRowPtr afterSort = arranged(next);
    EXPECT_EQ(selectedRow(), afterSort);

    // A filter that keeps the selected row keeps it selected and current.
    const bool recent = afterSort->type == "Recent Clips";
    app.ui().filterSegmentedControl->clickSegment(recent ? 0 : 2); // hide Sentry, or Recent
    ASSERT_GE(shown().rowOf(afterSort), 0);
    EXPECT_EQ(selectedRow(), afterSort);
    EXPECT_EQ(table().currentIndex().row(), shown().rowOf(afterSort));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(ListPlaceTest, AfterADeletionUpAndDownGoOnFromTheDeletedRowsPlace) {
    QTemporaryDir dir;
    const auto folder = footage::buildTeslaCamTree(testing::smallTreeRecipe(dir.path()));
    ASSERT_TRUE(folder.ok) << folder.error.toStdString();
    Application& app = launch();
    app.loadFolder(folder.teslaCam);
    const TableRowPtr before = arranged(1), deleted = arranged(2), after = arranged(3);
    waitForActiveWindow();

    clickRow(2);
    press(Qt::Key_Delete); // the Delete key asks
    QMessageBox* sheet = app.fileCommands().confirmationSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text(), "Delete the video “" + deleted->title + "”?");
    press(Qt::Key_Return); // Enter keeps the footage
    EXPECT_NE(shown().rowOf(deleted), -1);
    press(Qt::Key_Delete);
    testing::deleteButton(app.fileCommands().confirmationSheet())->click();
    waitForFileCommand();
    ASSERT_EQ(shown().rowOf(deleted), -1);
    // The row that took its place is selected and plays.
    EXPECT_EQ(selectedRow(), after);
    waitForLoad();
    EXPECT_EQ(app.playbackSession().playingRow(), after);

    press(Qt::Key_Up);
    EXPECT_EQ(selectedRow(), before);
    // The last row deleted: the one before it takes the selection.
    const TableRowPtr last = arranged(int(shownRows().size()) - 1);
    const TableRowPtr beforeLast = arranged(int(shownRows().size()) - 2);
    clickRow(shown().rowOf(last));
    app.ui().actionDelete->trigger();
    testing::deleteButton(app.fileCommands().confirmationSheet())->click();
    waitForFileCommand();
    EXPECT_EQ(selectedRow(), beforeLast);
}

TEST_F(ListPlaceTest, LeftAndRightReachTheWindowWhileTheListHasFocus) {
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    std::vector<WindowKeyAction> reached;
    QObject::connect(app.window(), &MainWindow::playbackKeyPressed,
                     [&](WindowKeyAction action) { reached.push_back(action); });
    clickRow(1, VideoTableModel::titleColumn);
    table().setFocus();
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Right);
    press(Qt::Key_Left);
    using enum WindowKeyAction;
    EXPECT_EQ(reached, (std::vector<WindowKeyAction>{stepForward, stepForward, stepForward, stepBackward}));
    EXPECT_TRUE(app.playbackSession().paused()); // a step pauses
    EXPECT_EQ(selectedRow(), arranged(1));       // and the list did not move
}

TEST_F(ListPlaceTest, HomeAndEndStayWithTheListWhileItHasFocus) {
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    int reached = 0;
    QObject::connect(app.window(), &MainWindow::playbackKeyPressed, [&] { ++reached; });
    clickRow(2, VideoTableModel::titleColumn);
    table().setFocus();
    press(Qt::Key_End);
    EXPECT_EQ(selectedRow(), arranged(5));
    press(Qt::Key_Home);
    EXPECT_EQ(selectedRow(), arranged(0));
    EXPECT_EQ(reached, 0);
    waitForLoad();
}

} // namespace
} // namespace camdeck
