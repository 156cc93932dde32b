// SPDX-License-Identifier: GPL-3.0-or-later
// Flagging and deleting in the window: the file work runs off the interface thread, a long one shows
// a progress sheet with Cancel, and whatever happens the list and the drive agree.
#include "WindowFixture.h"
#include "library/FileOperations.h"
#include "library/VideoListController.h"
#include "platform/FileLabels.h"
#include "shell/FileCommands.h"
#include "shell/OperationProgressSheet.h"
#include "ui_MainWindow.h"

#include <QDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <condition_variable>
#include <mutex>

namespace camdeck::testing {
namespace {

// Drives deletion and flagging through the window's own actions on a freshly built footage tree,
// then compares the rows, the files and the sheets. The fixture builds and loads the folder; a
// test then selects rows, triggers an action and calls waitUntilIdle before it looks at the
// outcome, because the file work goes on after the trigger returns. Gate holds that work still on
// its own thread while the interface thread inspects the progress sheet and cancels.
class BulkOperationsTest : public WindowTest {
protected:
    Application& launchOnFreshFolder() {
        folder_ = footage::buildTeslaCamTree(smallTreeRecipe(footageDir_.path()));
        EXPECT_TRUE(folder_.ok) << folder_.error.toStdString();
        setSetting(platform::Setting::showVideos, 2);
        Application& app = launch();
        app.loadFolder(folder_.teslaCam);
        return app;
    }
    // qWaitFor keeps the event loop turning while it polls, so work posted back to the interface
    // thread can arrive. It gives false after ten seconds, which callers must assert.
    bool waitUntilIdle(Application& app) {
        return QTest::qWaitFor([&] { return !app.fileCommands().isBusy(); }, 10000);
    }
    static bool footageExists(const TableRow& row) { return QFileInfo::exists(flagTarget(row)); }

    // Each test gets its own fixture and so its own directory, removed with it; deletions in one
    // test can't reach another.
    QTemporaryDir footageDir_;
    footage::TreeResult folder_;
};

// A gate the drive's remover waits at, so the test decides when the slow drive moves on.
class Gate {
public:
    // Sleeping releases the mutex, so open() and someoneWaiting() can still lock it. If the gate
    // is already open, the predicate holds at once and the caller passes straight through.
    void wait() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // The count never goes down, so this means that a thread has arrived, not that one is still
    // held.
    bool someoneWaiting() {
        std::lock_guard lock(mutex_);
        return waiting_ > 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int waiting_ = 0;
};

TEST_F(BulkOperationsTest, ASlowDeletionShowsAProgressSheetWhoseCancelLeavesListAndDriveAgreeing) {
    Application& app = launchOnFreshFolder();
    const std::vector<TableRowPtr> rows = shownRows();
    ASSERT_EQ(rows.size(), 6u);
    Gate gate;
    int removals = 0; // on the operation's thread only
    // The gate keeps the work going well past these 100 ms, so the sheet is certain to be due.
    app.fileCommands().progressSheetDelay = std::chrono::milliseconds(100);
    app.fileCommands().removeItem = [&](const QString& path, QString* error) {
        if (++removals == 2)
            gate.wait(); // the drive hangs in the second video's removal
        return platform::removeItem(path, error);
    };

    selectRows({0, 1, 2, 3, 4, 5});
    app.ui().actionDelete->trigger();
    testing::deleteButton(app.fileCommands().confirmationSheet())->click();
    OperationProgressSheet& sheet = *app.fileCommands().progressSheet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isShown(); }, 10000));
    EXPECT_TRUE(sheet.dialog()->isModal());
    EXPECT_EQ(sheet.dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.progressBar()->maximum(), 6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.someoneWaiting(); }, 10000));
    sheet.cancelButton()->click();
    // The cancel must be in before the gate opens; the other way round, the thread could run on
    // through further videos first.
    gate.open();
    ASSERT_TRUE(waitUntilIdle(app));

    EXPECT_FALSE(sheet.isShown());
    EXPECT_EQ(app.fileCommands().errorSheet(), nullptr);
    const auto& left = list().content();
    // The first video is gone, which leaves 5 of 6; if the second one's removal still completes, 4
    // are left.
    EXPECT_GE(left.size(), 4u); // the cancel came while the second video's footage went
    EXPECT_LE(left.size(), 5u);
    for (const TableRowPtr& row : rows) {
        const bool listed = std::ranges::find(left, row) != left.end();
        EXPECT_EQ(listed, footageExists(*row)) << row->url.toStdString();
    }
}

TEST_F(BulkOperationsTest, AQuickOperationShowsNoSheetAndChangesTheListOnce) {
    Application& app = launchOnFreshFolder();
    int rearranged = 0;
    // Connected after the folder is loaded, so only the deletion's own announcements are counted.
    QObject::connect(&list(), &VideoListController::contentChanged, [&] { ++rearranged; });
    selectRows({0, 1, 2});
    // Taken before the deletion, since the deleted rows leave the selection with the list.
    const std::vector<TableRowPtr> chosen = selectedRows();
    app.ui().actionDelete->trigger();
    testing::deleteButton(app.fileCommands().confirmationSheet())->click();
    ASSERT_TRUE(waitUntilIdle(app));
    EXPECT_FALSE(app.fileCommands().progressSheet()->isShown());
    EXPECT_EQ(rearranged, 1);
    EXPECT_EQ(list().content().size(), 3u);
    for (const TableRowPtr& row : chosen)
        EXPECT_FALSE(footageExists(*row));
}

TEST_F(BulkOperationsTest, AFlagTheDriveDidNotTakeIsNotShownAndTheUserIsTold) {
    Application& app = launchOnFreshFolder();
    const TableRowPtr row = shownRows()[1];
    ASSERT_FALSE(row->flagged);
    QByteArray foreign(300, 'x');
    // The length is given because the bytes begin with a null, where a plain string would end.
    foreign.replace(0, 4, QByteArray("\x00\x05\x16\x07", 4));
    const QString sidecar = platform::sidecarPath(flagTarget(*row));
    QFile file(sidecar);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(foreign);
    file.close();

    selectRows({1});
    app.ui().actionFlag->trigger();
    ASSERT_TRUE(waitUntilIdle(app));
    EXPECT_FALSE(row->flagged);
    EXPECT_FALSE(showsImage(1, VideoTableModel::flagColumn, "red flag"));
    QMessageBox* error = app.fileCommands().errorSheet();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), "The flag could not be written.");
    EXPECT_TRUE(error->informativeText().contains(sidecar)) << error->informativeText().toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failed flag must leave the file that stood in the sidecar's place unchanged to the byte.
    EXPECT_EQ(file.readAll(), foreign);
}

} // namespace
} // namespace camdeck::testing
