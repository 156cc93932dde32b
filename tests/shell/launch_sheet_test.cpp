// SPDX-License-Identifier: GPL-3.0-or-later
// The launch sheet and the empty window: the menus and their keys work while the sheet is up, the
// sheet opens a recent folder on a click, and a window without videos says why in the list area.
#include "WindowFixture.h"
#include "shell/FolderSelection.h"
#include "shell/ListNotice.h"
#include "shell/RecentFolders.h"
#include "shell/SegmentedControl.h"
#include "ui_MainWindow.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

namespace camdeck {
namespace {

using LaunchSheetTest = testing::WindowTest;

TEST_F(LaunchSheetTest, MenusAndTheirKeysWorkWhileTheSheetIsUp) {
    Application& app = launch();
    QDialog* sheet = app.selectionWindow();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));

    QTest::keyClick(sheet, Qt::Key_O, Qt::ControlModifier);
    ASSERT_NE(app.folderChooser(), nullptr);
    app.folderChooser()->close();

    // The File menu opens from the menu bar, Open Recent in it.
    QMenuBar* bar = app.window()->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(app.ui().menuFile->menuAction()).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.ui().menuFile->isVisible(); }));
    app.ui().menuFile->hide();
    EXPECT_TRUE(sheet->isVisible()); // the sheet stays until a folder is chosen
}

TEST_F(LaunchSheetTest, TheSheetListsTheRecentFoldersAndOpensOneOnAClick) {
    setSetting(platform::Setting::showVideos, 2);
    setSetting(platform::Setting::recentFolders,
               QStringList{sharedFolder().teslaCam, settingsDir_.filePath("gone")});
    Application& app = launch();
    QListWidget* recent = app.folderSelection().recentFoldersList();
    ASSERT_TRUE(recent->isVisible());
    ASSERT_EQ(recent->count(), 2);
    EXPECT_EQ(recent->item(0)->text(), sharedFolder().teslaCam);

    QTest::mouseClick(recent->viewport(), Qt::LeftButton, {},
                      recent->visualItemRect(recent->item(0)).center());
    EXPECT_EQ(list().content().size(), 6u);
    EXPECT_FALSE(app.selectionWindow()->isVisible());
    EXPECT_FALSE(app.listNotice()->isVisible());

    // The same list is File > Open Recent's.
    app.folderSelection().recentFolders().clear();
    EXPECT_EQ(recent->count(), 0);
    EXPECT_FALSE(recent->isVisible());
}

TEST_F(LaunchSheetTest, AWindowWithoutAFolderOffersToChooseOne) {
    Application& app = launch();
    app.selectionWindow()->reject(); // the user closes the sheet
    ListNotice* notice = app.listNotice();
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->chooseButton()->text(), "Choose a footage folder…");
    EXPECT_TRUE(table().viewport()->geometry().contains(notice->geometry()));
    notice->chooseButton()->click();
    ASSERT_NE(app.folderChooser(), nullptr);
    EXPECT_TRUE(app.folderChooser()->isVisible());
}

TEST_F(LaunchSheetTest, AnEmptyOrUnreadableFolderSaysSoInTheListArea) {
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    ListNotice* notice = app.listNotice();

    QTemporaryDir empty;
    app.loadFolder(empty.path());
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->titleLabel()->text(), "No footage in this folder");
    EXPECT_EQ(notice->detailLabel()->text(),
              QStringLiteral("“%1” is empty.").arg(QFileInfo(empty.path()).fileName()));
    EXPECT_EQ(notice->detailLabel()->textFormat(), Qt::PlainText);

    app.loadFolder(settingsDir_.filePath("<b>missing"));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->titleLabel()->text(), "This folder could not be read");
    EXPECT_EQ(notice->detailLabel()->text(), "“<b>missing” could not be read: No such file or directory.");

    app.loadFolder(sharedFolder().teslaCam);
    EXPECT_FALSE(notice->isVisible());
    // A filter that hides every video is not an empty folder.
    app.ui().filterSegmentedControl->clickSegment(0);
    app.ui().filterSegmentedControl->clickSegment(1);
    app.ui().filterSegmentedControl->clickSegment(2);
    EXPECT_TRUE(shownRows().empty());
    EXPECT_FALSE(notice->isVisible());
}

} // namespace
} // namespace camdeck
