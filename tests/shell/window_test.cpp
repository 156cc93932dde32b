// SPDX-License-Identifier: GPL-3.0-or-later
// The real window on the offscreen platform: launch, loading a generated folder, the list's icons,
// flags and types, the filter and sort controls, menu validation, right clicks and the file commands.
#include "../library/FootageTree.h"
#include "WaitUntil.h"
#include "WindowFixture.h"
#include "library/FileOperations.h"
#include "map/MapPopover.h"
#include "platform/FileLabels.h"
#include "playback/PlaybackWindow.h"
#include "playback/PlayerControls.h"
#include "playback/ScrubberView.h"
#include "shell/FileCommands.h"
#include "shell/FolderSelection.h"
#include "shell/HelpMenu.h"
#include "shell/KeyboardShortcuts.h"
#include "shell/ListArrangement.h"
#include "shell/MainWindow.h"
#include "shell/PlaybackMenu.h"
#include "shell/RecentFolders.h"
#include "shell/SegmentedControl.h"
#include "ui_MainWindow.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace camdeck {
namespace {

using testing::WindowTest;

// Reads one field of every given row as text, so a whole list can be compared in a single
// assertion. A field that yields no text becomes an empty string, which is how rows without a
// subtitle appear in the location sorts below.
std::vector<QString> column(const std::vector<TableRowPtr>& rows, const char* key) {
    std::vector<QString> out;
    for (const auto& row : rows)
        out.push_back(row->value(key).toString());
    return out;
}

// The ampersand that marks a mnemonic is taken out, so "&File" compares as "File". QAction::text()
// returns a copy, and the menu itself keeps its mnemonics.
QStringList menuTitles(const QMenuBar* bar) {
    QStringList titles;
    for (const QAction* item : bar->actions())
        titles << item->text().remove(QLatin1Char('&'));
    return titles;
}

TEST_F(WindowTest, LaunchShowsTheFolderSelectionSheetAndSetsUpTheMenus) {
    Application& app = launch();
    ASSERT_TRUE(app.selectionWindow()->isVisible());
    EXPECT_EQ(app.selectionWindow()->windowModality(), Qt::NonModal); // the menus stay usable
    EXPECT_TRUE(app.folderSelection().autodetectTeslaCamCheckbox()->isChecked());
    EXPECT_TRUE(list().content().empty()); // nothing is scanned before a folder is chosen

    // The menus as GNOME and KDE have them: no menu named after the application, Quit last in File,
    // About last in Help, and updates left to the package manager.
    const Ui::MainWindow& ui = app.ui();
    EXPECT_EQ(menuTitles(ui.menubar), (QStringList{"File", "Video", "View", "Playback", "Help"}));
    EXPECT_EQ(ui.menuFile->actions().last(), ui.actionQuit);
    EXPECT_EQ(ui.actionQuit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(ui.menuHelp->actions().last(), ui.actionAbout);
    EXPECT_EQ(ui.actionDelete->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(ui.actionFullScreen->shortcut(), QKeySequence(Qt::Key_F11));
    // findChildren searches the whole object tree under the window, so actions of submenus are
    // checked as well as those of the menu bar.
    for (const QAction* item : app.window()->findChildren<QAction*>()) {
        EXPECT_FALSE(item->text().contains("Update")) << item->text().toStdString();
        EXPECT_FALSE(item->text().contains("App Store")) << item->text().toStdString();
        EXPECT_FALSE(item->property("tag").isValid()) << item->text().toStdString();
    }
    EXPECT_FALSE(ui.actionFlag->isEnabled()); // nothing selected
    EXPECT_EQ(app.playerViews().size(), 4u);
    EXPECT_EQ(app.ui().rateLabel->text(), "1.0");

    // Unticking detection is stored at once.
    app.folderSelection().autodetectTeslaCamCheckbox()->click();
    // The value is read through a new Settings object rather than from the check box, so the click
    // must have reached the stored setting and not just the widget.
    EXPECT_FALSE(platform::Settings().autodetectTeslaCam());
}

TEST_F(WindowTest, LoadingAFolderListsItsVideosWithTheirIconsFlagsAndTypes) {
    // Set before launch, because the stored mode is taken up when the window starts. In the day
    // mode the list would hold just the newest day's three rows instead of the six that are
    // indexed below.
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);

    EXPECT_FALSE(app.selectionWindow()->isVisible());
    EXPECT_TRUE(table().selectedRowNumbers().empty());
    // This has to be an ASSERT: the loop below reads rows 0 to 5, and a shorter model would make
    // the later failures meaningless.
    ASSERT_EQ(table().model()->rowCount(), 6);
    EXPECT_EQ(VideoTableModel::columnIdentifier(2), "eventIcon");
    const std::vector<QString> types{"Saved Clips",  "Recent Clips", "Sentry Clips",
                                     "Recent Clips", "Saved Clips",  "Recent Clips"};
    const std::vector<QString> icons{"Dashcam", "Recent", "Sentry", "Recent", "Dashcam", "Recent"};
    // The expected order is newest first, the order the list has after loading. Other tests rely
    // on the same positions: row 0 is a saved event, row 1 a recent video, row 2 the sentry event,
    // and rows 3 and 4 are flagged.
    const std::vector<bool> flags{false, false, false, true, true, false};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(cell(row, VideoTableModel::typeColumn).toString(), types[row]) << row;
        EXPECT_TRUE(showsImage(row, VideoTableModel::eventIconColumn, icons[row])) << row;
        // The comparison is with a bool rather than a plain expectation of true, so an unflagged
        // row that shows the flag image fails too.
        EXPECT_EQ(showsImage(row, VideoTableModel::flagColumn, "red flag"), flags[row]) << row;
    }
    EXPECT_EQ(cell(0, VideoTableModel::cityColumn).toString(), "Santa Cruz");

    // A selected row's icon is drawn in the Selected mode, the dark image; its type reads as it is.
    selectRows({0});
    EXPECT_TRUE(showsImage(0, VideoTableModel::eventIconColumn, "Dashcam-dark", QIcon::Selected));
    // The Normal mode still gives the light image for the same selected row. The icon carries both
    // images, and the view picks one by the row's state.
    EXPECT_TRUE(showsImage(0, VideoTableModel::eventIconColumn, "Dashcam"));
    EXPECT_EQ(cell(0, VideoTableModel::typeColumn).toString(), "Saved Clips");
    EXPECT_EQ(app.playbackSession().playingRow(), shownRows()[0]);
    selectRows({1});
    EXPECT_FALSE(table().isRowSelected(0));
    EXPECT_EQ(cell(1, VideoTableModel::typeColumn).toString(), "Recent Clips");
    EXPECT_EQ(shownRows()[1]->type, "Recent Clips");

    // Several selected videos clear the players.
    selectRows({1, 2});
    // Compare row 0 above, which played as soon as it was selected alone: playback follows a
    // selection of exactly one row, and a second row ends it.
    EXPECT_EQ(app.playbackSession().playingRow(), nullptr);
}

TEST_F(WindowTest, TextFromTheDriveIsShownAsWritten) {
    testing::FootageTree tree;
    // The city holds markup and an ampersand on purpose. Cell, tooltip and map callout treat text
    // differently, so each of the three is checked with the same string.
    tree.file("TeslaCam/SavedClips/2021-05-01_12-00-00/event.json",
              R"({"city": "<b>Bold</b> & <img src=x>", "est_lat": "1", "est_lon": "2", "reason": "x"})");
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(tree.path("TeslaCam"));
    ASSERT_EQ(table().model()->rowCount(), 1);
    EXPECT_EQ(cell(0, VideoTableModel::cityColumn).toString(), "<b>Bold</b> & <img src=x>");
    // Qt shows a tooltip as rich text when it looks like markup. The text is therefore escaped and
    // wrapped in a rich text element, so the reader sees the characters as they were written; the
    // cell above holds the plain string.
    EXPECT_EQ(cell(0, VideoTableModel::cityColumn, Qt::ToolTipRole).toString(),
              "<qt>&lt;b&gt;Bold&lt;/b&gt; &amp; &lt;img src=x&gt;</qt>");
    selectRows({0});
    app.showMapPopover();
    EXPECT_EQ(app.mapPopover()->mapView()->selectedAnnotation()->title, "<b>Bold</b> & <img src=x>");
}

TEST_F(WindowTest, DayModeStartsOnTheNewestDay) {
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    // No show mode is stored in this test, so this also covers the default, which is the day mode.
    // The newest day has three of the folder's six videos.
    EXPECT_EQ(app.daySelection().currentlySelectedDate().date(), QDate(2024, 5, 12));
    EXPECT_EQ(column(shownRows(), "type"),
              (std::vector<QString>{"Saved Clips", "Recent Clips", "Sentry Clips"}));
    EXPECT_TRUE(app.ui().calendarView->isVisible());

    // To all videos and back: the calendar's place is hidden, then shown again.
    app.ui().showSegmentedControl->clickSegment(1);
    EXPECT_FALSE(app.ui().calendarView->isVisible());
    EXPECT_EQ(shownRows().size(), 6u);
    EXPECT_EQ(platform::Settings().showVideos(), 2);
    app.ui().showSegmentedControl->clickSegment(0);
    EXPECT_EQ(shownRows().size(), 3u);
    EXPECT_EQ(platform::Settings().showVideos(), 1);
}

TEST_F(WindowTest, FilterSegmentsChooseTheShownTypesAndAreStored) {
    setSetting(platform::Setting::showVideos, 2);
    // The setting is a sum of bits: Sentry is 1, Saved is 2 and Recent is 4. 5 is 1 + 4, so
    // segments 0 and 2 are on and segment 1 is off.
    setSetting(platform::Setting::filterBy, 5); // restored at launch: Sentry and Recent
    Application& app = launch();
    SegmentedControl* filter = app.ui().filterSegmentedControl;
    EXPECT_TRUE(filter->isSelectedForSegment(0));
    EXPECT_FALSE(filter->isSelectedForSegment(1));
    EXPECT_TRUE(filter->isSelectedForSegment(2));

    app.loadFolder(sharedFolder().teslaCam);
    // The two saved events of the six videos are filtered out. The rest keep their order by date,
    // which puts the sentry video at row 1 for the selection below.
    EXPECT_EQ(column(shownRows(), "type"),
              (std::vector<QString>{"Recent Clips", "Sentry Clips", "Recent Clips", "Recent Clips"}));

    selectRows({1});         // the sentry video plays
    // Clearing Recent takes 4 from 5 and leaves 1. The sentry video moves from row 1 to row 0, so
    // the selection has to follow the video and not the row number.
    filter->clickSegment(2); // Recent off: the sentry row stays, and stays selected
    EXPECT_EQ(platform::Settings().filterBy(), 1);
    EXPECT_EQ(column(shownRows(), "type"), (std::vector<QString>{"Sentry Clips"}));
    EXPECT_NE(app.playbackSession().playingRow(), nullptr);
    // Clearing Sentry takes the last bit away. With no type chosen the list is empty rather than
    // unfiltered, and the playing video leaves with its row.
    filter->clickSegment(0); // nothing left: the player is unloaded
    EXPECT_TRUE(shownRows().empty());
    EXPECT_EQ(app.playbackSession().playingRow(), nullptr);
}

TEST_F(WindowTest, TheFilterToggleShowsItsStateAndSaysWhatItDoes) {
    setSetting(platform::Setting::filterBy, 5); // Sentry and Recent on
    Application& app = launch();
    // findChildren gives siblings in the order they were added, so the index is taken as the
    // segment number: Sentry, Saved, Recent.
    const auto buttons = app.ui().filterSegmentedControl->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 3);
    const QStringList tips{"Show Sentry clips", "Show Saved clips", "Show Recent clips"};
    for (int i = 0; i < 3; ++i) {
        QToolButton* button = buttons[i];
        EXPECT_EQ(button->toolTip(), tips[i]);
        // With 5 stored, Saved at index 1 is the one button that is off.
        EXPECT_EQ(button->isChecked(), i != 1) << i;
        // A check box's mark: the icon's on and off images differ.
        const QIcon icon = button->icon();
        ASSERT_FALSE(icon.isNull()) << i;
        // The two states are drawn at the same size and compared as images, since QPixmap has no
        // comparison by content. An icon with a single image for both states would fail here.
        EXPECT_NE(icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::On).toImage(),
                  icon.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage());
    }
    // The show choice is a pair of tabs, not toggles: no marks there.
    for (QToolButton* button : app.ui().showSegmentedControl->findChildren<QToolButton*>())
        EXPECT_TRUE(button->icon().isNull());
}

TEST_F(WindowTest, AtTheDefaultSizeEveryColumnReadsWithoutAHorizontalScrollBar) {
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    // Column widths and scroll bars are settled only once the window is exposed and its pending
    // layout events are handled. Measuring earlier could read sizes from before the layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.window()));
    ASSERT_EQ(app.window()->size(), QSize(1280, 820));
    QCoreApplication::processEvents();

    EXPECT_FALSE(table().horizontalScrollBar()->isVisible());
    const QHeaderView* header = table().horizontalHeader();
    // The right edge of a column in the header's own coordinates, which count from the first
    // column and do not change with scrolling. It can therefore be compared directly with the
    // viewport's width.
    const auto right = [&](int column) {
        return header->sectionPosition(column) + header->sectionSize(column);
    };
    EXPECT_LE(right(VideoTableModel::typeColumn), table().viewport()->width());
    const QFontMetrics metrics(table().font());
    for (int row = 0; row < table().model()->rowCount(); ++row)
        for (const int column :
             {VideoTableModel::titleColumn, VideoTableModel::cityColumn, VideoTableModel::typeColumn}) {
            const QString text = cell(row, column).toString();
            // The column must be strictly wider than its text. A width equal to the text would
            // leave nothing for the cell's margins, and the end of the text would be elided.
            EXPECT_GT(header->sectionSize(column), metrics.horizontalAdvance(text)) << text.toStdString();
        }
}

TEST_F(WindowTest, SortByTypeOrdersEqualTypesByDateInTheChosenDirection) {
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    app.ui().actionSortType->trigger();
    // Both directions run in one test because the date order within a type has to turn round with
    // the type order. A sort that reversed the types but kept the dates would pass in one
    // direction and fail in the other.
    for (QAction* direction : {app.ui().actionSortAscending, app.ui().actionSortDescending}) {
        direction->trigger();
        const bool ascending = direction == app.ui().actionSortAscending;
        const auto rows = shownRows();
        ASSERT_EQ(rows.size(), 6u);
        // Starts at 1 because each row is compared with the one before it; with an unsigned index,
        // starting at 0 would wrap round at i - 1.
        for (size_t i = 1; i < rows.size(); ++i) {
            // The result is negative when the earlier row's type sorts first, as with "Recent
            // Clips" before "Saved Clips", and 0 when the types are equal. Only equal types go on
            // to the date check.
            const int types = rows[i - 1]->type.compare(rows[i]->type);
            EXPECT_TRUE(ascending ? types <= 0 : types >= 0) << i;
            if (types == 0) {
                // The date comparison is strict, so two videos of one type with the same date
                // would fail in both directions. The generated footage must keep these dates
                // distinct.
                EXPECT_TRUE(ascending ? rows[i - 1]->date < rows[i]->date : rows[i - 1]->date > rows[i]->date)
                    << i;
            }
        }
    }
}

TEST_F(WindowTest, RowsLeavingASelectionOfTwoStartNoVideoButUpdateTheMenus) {
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    selectRows({0, 1}); // a saved event and a recent video: nothing plays
    // Confirms the starting point: the two rows are of different types, so that clearing one type
    // removes exactly one of them from the selection.
    ASSERT_EQ(column(selectedRows(), "type"), (std::vector<QString>{"Saved Clips", "Recent Clips"}));
    EXPECT_FALSE(app.ui().actionShowMap->isEnabled());

    app.ui().filterSegmentedControl->clickSegment(2); // Recent off: the saved event stays selected alone
    EXPECT_EQ(column(selectedRows(), "type"), (std::vector<QString>{"Saved Clips"}));
    // The selection shrinks from two rows to one without the user choosing that row, so playback
    // does not start. The menu is still brought up to date, which the next line shows by the map
    // command coming on for the saved event.
    EXPECT_EQ(app.playbackSession().playingRow(), nullptr);
    EXPECT_TRUE(app.ui().actionShowMap->isEnabled());
}

TEST_F(WindowTest, EverySortChoiceArrangesTheListAndMarksTheMenu) {
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    const Ui::MainWindow& ui = app.ui();
    // One step of the sort test: the menu item to trigger, the field to read from the rows with
    // its expected values, the button's title, and the menu items that must be checked or
    // unchecked afterwards.
    struct Case {
        QAction* item;
        const char* key;
        std::vector<QString> order;
        QString title;
        std::vector<QAction*> on, off;
    };
    // The cases build on each other and must keep their order. The first sets just the field and
    // relies on the descending order in force at launch; the second sets just the direction and
    // keeps the location; the last two keep ascending. The recent videos have no location, and
    // their empty text sorts last when descending and first when ascending.
    const Case cases[] = {
        {ui.actionSortLocation,
         "subtitle",
         {"Springfield", "Santa Cruz", "San José", "", "", ""},
         "Sort by Location",
         {ui.actionSortLocation, ui.actionSortDescending},
         {ui.actionSortDate, ui.actionSortType, ui.actionSortAscending}},
        {ui.actionSortAscending,
         "subtitle",
         {"", "", "", "San José", "Santa Cruz", "Springfield"},
         "Sort by Location",
         {ui.actionSortLocation, ui.actionSortAscending},
         {ui.actionSortDescending}},
        {ui.actionSortType,
         "type",
         {"Recent Clips", "Recent Clips", "Recent Clips", "Saved Clips", "Saved Clips", "Sentry Clips"},
         "Sort by Type",
         {ui.actionSortType, ui.actionSortAscending},
         {ui.actionSortLocation, ui.actionSortDate}},
        {ui.actionSortDate,
         "type",
         {"Recent Clips", "Saved Clips", "Recent Clips", "Sentry Clips", "Recent Clips", "Saved Clips"},
         "Sort by Date",
         {ui.actionSortDate, ui.actionSortAscending},
         {ui.actionSortType, ui.actionSortDescending}},
    };
    for (const auto& c : cases) {
        c.item->trigger();
        // The last case, by date ascending, is the exact reverse of the order after loading:
        // recent, saved, recent, sentry, recent, saved. The title is printed on failure, as the
        // loop itself does not say which case failed.
        EXPECT_EQ(column(shownRows(), c.key), c.order) << c.title.toStdString();
        // The button names the field alone. Its text stays "Sort by Location" when the direction
        // changes between the first two cases.
        EXPECT_EQ(ui.sortByPopUpButton->text(), c.title);
        for (QAction* on : c.on)
            EXPECT_TRUE(on->isChecked()) << on->text().toStdString();
        for (QAction* off : c.off)
            EXPECT_FALSE(off->isChecked()) << off->text().toStdString();
    }
    // The stored values are those of the last case, so changing that case means changing these two
    // lines.
    EXPECT_EQ(platform::Settings().sortBy(), "date");
    EXPECT_EQ(platform::Settings().sortOrder(), "ascending");
}

TEST_F(WindowTest, MenuTitlesAndEnabledStatesFollowTheSelection) {
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    const Ui::MainWindow& ui = app.ui();

    EXPECT_FALSE(ui.actionFlag->isEnabled());
    EXPECT_FALSE(ui.actionDelete->isEnabled());
    EXPECT_FALSE(ui.actionExport->isEnabled());
    // With no video selected the item keeps the title "Pause" although it has nothing to pause.
    EXPECT_EQ(ui.actionPlayPause->text(), "Pause");
    EXPECT_FALSE(ui.actionJumpToSentryEvent->isEnabled());
    EXPECT_EQ(ui.actionTogglePlayerControls->text(), "Show Player Controls");

    selectRows({0});
    EXPECT_TRUE(ui.actionFlag->isEnabled());
    EXPECT_TRUE(ui.actionReveal->isEnabled());
    EXPECT_TRUE(ui.actionExport->isEnabled());
    EXPECT_EQ(ui.actionPlayPause->text(), "Pause"); // playing
    QTest::keyClick(app.window(), Qt::Key_Period);  // pauses and steps
    EXPECT_TRUE(app.playbackSession().paused());
    EXPECT_EQ(ui.actionPlayPause->text(), "Resume");
    QTest::keyClick(&table(), Qt::Key_Space); // the list passes the playback keys on
    EXPECT_FALSE(app.playbackSession().paused());
    // The menu item toggles: the space key has just resumed playback, so this pauses it again.
    ui.actionPlayPause->trigger();
    EXPECT_TRUE(app.playbackSession().paused());
    EXPECT_TRUE(ui.actionRate1->isChecked()); // the stored rate is marked
    // The rate can be chosen in the menu or on the rate control, and both must agree. Here the
    // menu moves the control to 4 and the label to "4.0"; further down the control is set to 2 and
    // the menu follows.
    ui.actionRate4->trigger();
    EXPECT_EQ(ui.playbackRate->value(), 4);
    EXPECT_EQ(ui.rateLabel->text(), "4.0");
    // Goes through the whole group so that a mark left on the former rate is caught, not just a
    // missing mark on the new one.
    for (QAction* rate : app.playbackMenu().rateGroup()->actions())
        EXPECT_EQ(rate->isChecked(), rate == ui.actionRate4) << rate->text().toStdString();
    // The menu shows the playback keys and steps a frame like them.
    EXPECT_EQ(ui.actionPlayPause->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(ui.actionPreviousFrame->shortcut(), QKeySequence(Qt::Key_Left));
    EXPECT_EQ(ui.actionNextFrame->shortcut(), QKeySequence(Qt::Key_Right));
    ui.playbackRate->setValue(2);
    EXPECT_TRUE(ui.actionRate2->isChecked());
    // Playback is resumed first, so the paused state after the step comes from the step and not
    // from before.
    app.playbackSession().setPaused(false);
    ui.actionNextFrame->trigger();
    EXPECT_TRUE(app.playbackSession().paused());

    selectRows({0, 1}); // two selected: "Pause" even while paused
    app.playbackSession().setPaused(true);
    EXPECT_EQ(ui.actionPlayPause->text(), "Pause");
    // Deleting accepts several videos at once, while exporting needs exactly one. That is why the
    // two commands part here.
    EXPECT_TRUE(ui.actionDelete->isEnabled());
    EXPECT_FALSE(ui.actionExport->isEnabled());

    ui.actionTogglePlayerControls->trigger(); // the title follows at once, not at the next opening
    EXPECT_EQ(ui.actionTogglePlayerControls->text(), "Autohide Player Controls");
    EXPECT_TRUE(platform::Settings().playerControlsAlwaysVisible());
}

TEST_F(WindowTest, RightClickSelectsTheRowUnderThePointerUnlessItIsSelected) {
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    // The point is worked out anew at each call, in the viewport's coordinates, because a row has
    // no place to click until the folder is loaded.
    const auto pointAt = [&](int row) { return table().visualRect(table().model()->index(row, 1)).center(); };

    // While the launch sheet is up there is no context menu.
    EXPECT_EQ(table().menuForEvent(pointAt(0)), nullptr);
    app.loadFolder(sharedFolder().teslaCam);

    selectRows({0, 1});
    // Row 3 lies outside the selection of rows 0 and 1, so the click replaces the selection. The
    // menu's commands then act on the row under the pointer, which also starts to play.
    ASSERT_NE(table().menuForEvent(pointAt(3)), nullptr);
    EXPECT_EQ(table().selectedRowNumbers(), (std::vector<int>{3}));
    EXPECT_EQ(app.playbackSession().playingRow(), shownRows()[3]);

    selectRows({0, 1});
    // Row 1 is already selected, so both rows stay selected and a command from the menu applies to
    // the pair.
    ASSERT_NE(table().menuForEvent(pointAt(1)), nullptr);
    EXPECT_EQ(table().selectedRowNumbers(), (std::vector<int>{0, 1}));

    // Below the last row nothing changes.
    table().menuForEvent(QPoint(10, table().viewport()->height() - 2));
    EXPECT_EQ(table().selectedRowNumbers(), (std::vector<int>{0, 1}));
}

TEST_F(WindowTest, FlagCommandWritesTheSidecarAndShowsTheFlag) {
    // The flag command writes to the footage, so this test builds its own tree. Writing to the
    // shared folder would change the flags that other tests expect.
    QTemporaryDir dir;
    const auto folder = footage::buildTeslaCamTree(testing::smallTreeRecipe(dir.path()));
    ASSERT_TRUE(folder.ok) << folder.error.toStdString();
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(folder.teslaCam);

    // One selected row is flagged and the other is not. The command inverts each by itself instead
    // of giving both the same state: row 1 gains the flag and row 4 loses it.
    selectRows({1, 4}); // an unflagged recent video and a flagged saved event
    app.ui().actionFlag->trigger();
    // The files are written after the trigger returns, so rows and files may be read once the
    // commands are no longer busy. The wait ends after ten seconds at the latest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.fileCommands().isBusy(); }, 10000));
    const TableRowPtr recent = shownRows()[1], saved = shownRows()[4];
    EXPECT_TRUE(recent->flagged);
    EXPECT_FALSE(saved->flagged);
    // A recent video's url is the common start of its camera files' names, so a camera suffix is
    // needed to reach a real file. A saved event's url is its folder, which carries the label
    // itself. Flagged reads as 7 here and unflagged as 0.
    EXPECT_EQ(platform::readFileMetadata(recent->url + "-front.mp4")->labelNumber, 7);
    EXPECT_EQ(platform::readFileMetadata(saved->url)->labelNumber, 0);
    EXPECT_TRUE(showsImage(1, VideoTableModel::flagColumn, "red flag"));
    EXPECT_FALSE(showsImage(4, VideoTableModel::flagColumn, "red flag"));
    // Showing the new flags must not disturb the selection, or the next command would act on other
    // rows.
    EXPECT_EQ(table().selectedRowNumbers(), (std::vector<int>{1, 4}));

    // A new scan reads the same flags back from the drive.
    app.loadFolder(folder.teslaCam);
    EXPECT_TRUE(shownRows()[1]->flagged);
    EXPECT_FALSE(shownRows()[4]->flagged);
}

TEST_F(WindowTest, DeletionAsksFirstAndRemovesTheVideosFootage) {
    QTemporaryDir dir;
    const auto folder = footage::buildTeslaCamTree(testing::smallTreeRecipe(dir.path()));
    ASSERT_TRUE(folder.ok);
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(folder.teslaCam);
    // Kept before the deletion, because afterwards row 0 is a different video.
    const QString eventFolder = shownRows()[0]->url;

    selectRows({0});
    app.ui().actionDelete->trigger();
    // The sheet does not block: the trigger returns while it is open, which lets the test read its
    // text and press its buttons.
    QMessageBox* sheet = app.fileCommands().confirmationSheet();
    ASSERT_NE(sheet, nullptr);
    const TableRowPtr video = shownRows()[0];
    EXPECT_EQ(sheet->text(), "Delete the video “" + video->title + "”?");
    // The expected count and size come from the same function that measures a deletion, and the
    // size is formatted with the default locale. The text thus matches whatever the generated
    // files amount to.
    const DeletionSize size = deletionSize({video});
    EXPECT_GT(size.files, 1);
    EXPECT_EQ(sheet->informativeText(),
              QString("%1 files (%2) will be removed from the drive. This cannot be undone.")
                  .arg(size.files)
                  .arg(QLocale().formattedDataSize(size.bytes)));
    EXPECT_EQ(sheet->defaultButton()->text(), "Cancel"); // Enter keeps the footage
    // Escape leads to the same button as Enter, so neither key can delete footage.
    EXPECT_EQ(sheet->escapeButton(), sheet->defaultButton());
    EXPECT_EQ(testing::deleteButton(sheet)->text(), "Delete");
    EXPECT_EQ(table().menuForEvent(QPoint(5, 5)), nullptr); // no context menu under a sheet

    // Cancel keeps everything.
    for (QAbstractButton* button : sheet->buttons())
        if (button->text() == "Cancel")
            button->click();
    EXPECT_TRUE(QFileInfo::exists(eventFolder));
    EXPECT_EQ(list().content().size(), 6u);

    // Cancelling leaves the row selected, so the command can be given again without a new
    // selection. The sheet is asked for afresh, since the earlier one has been answered.
    app.ui().actionDelete->trigger();
    testing::deleteButton(app.fileCommands().confirmationSheet())->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.fileCommands().isBusy(); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(eventFolder));
    EXPECT_EQ(list().content().size(), 5u);
    // The row that took the deleted one's place is selected and plays.
    EXPECT_EQ(table().selectedRowNumbers(), (std::vector<int>{0}));
    // Selecting the next video starts a load that finishes later; the playing row is compared
    // after that.
    waitForLoad();
    EXPECT_EQ(app.playbackSession().playingRow(), shownRows()[0]);
    EXPECT_TRUE(QFileInfo::exists(folder.eventFolders[0])); // the other saved event stays
}

// Deleting the playing video when no other one is shown leaves the player empty: a black strip with
// no playhead and no thumbnails, the controls put away and the video's commands off.
struct EmptiedList {
    const char* what;
    // Decides how the list comes down to one video: true cuts the footage itself, false keeps the
    // whole folder and leaves it to the filter.
    bool oneVideoOnly; // the folder holds a single Saved event; otherwise the whole small folder
    qint64 filterBy;   // 1 shows the one Sentry event of the whole folder
    size_t left;       // videos left in the folder
};

// GoogleTest finds this function by the type's namespace and prints the description in failure
// messages. Without it the parameter would appear as raw bytes.
void PrintTo(const EmptiedList& c, std::ostream* os) {
    *os << c.what;
}

// WindowTest is already a test fixture, so just the parameter interface is added. The leading
// colons are needed because a plain "testing" inside this namespace means the project's own
// helpers.
class DeletingTheLastShownVideo : public WindowTest, public ::testing::WithParamInterface<EmptiedList> {};

TEST_P(DeletingTheLastShownVideo, LeavesThePlayerEmpty) {
    const EmptiedList& c = GetParam();
    QTemporaryDir dir;
    footage::TreeRecipe recipe = testing::smallTreeRecipe(dir.path());
    // Removing the recent videos and cutting the events to the first one leaves a single saved
    // event, which the filter value 7 (1 + 2 + 4) lets through.
    if (c.oneVideoOnly) {
        recipe.recent.clear();
        recipe.events.resize(1);
    }
    const auto folder = footage::buildTeslaCamTree(recipe);
    ASSERT_TRUE(folder.ok);
    setSetting(platform::Setting::showVideos, 2);
    setSetting(platform::Setting::filterBy, c.filterBy);
    Application& app = launch();
    app.loadFolder(folder.teslaCam);
    // The test depends on exactly one row being shown: with a second one, the deletion would
    // select and play it, and the player would not become empty.
    ASSERT_EQ(shownRows().size(), 1u);
    const PlayerAreaViews& views = app.playbackSession().playbackWindow()->views();
    ScrubberView& scrubber = *views.scrubberView;

    selectRows({0});
    // Waits for a playhead and at least one thumbnail. Without them the checks after the deletion
    // would pass even if nothing had been cleared.
    ASSERT_TRUE(
        testing::waitUntil([&] { return scrubber.currentPosition && !scrubber.scrubberImages().empty(); }));
    ASSERT_TRUE(app.ui().actionExport->isEnabled());
    app.ui().actionDelete->trigger();
    testing::deleteButton(app.fileCommands().confirmationSheet())->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.fileCommands().isBusy(); }, 10000));
    ASSERT_TRUE(shownRows().empty());
    // The whole list is counted here, not the shown part. In the filtered case five videos remain
    // in the folder although none is visible.
    EXPECT_EQ(list().content().size(), c.left);

    // The empty state is checked at three levels, since each holds its own: the session has no
    // video, the scrubber has lost its playhead, thumbnails and duration, and the controls are
    // unloaded and hidden.
    EXPECT_FALSE(app.playbackSession().session().videoLoaded());
    EXPECT_FALSE(scrubber.currentPosition.has_value());
    EXPECT_TRUE(scrubber.scrubberImages().empty());
    EXPECT_TRUE(scrubber.blackCanvas());
    EXPECT_FALSE(scrubber.duration().has_value());
    EXPECT_FALSE(views.playerControls->videoLoaded());
    EXPECT_FALSE(views.playerControls->isVisible());
    for (const QAction* item :
         {app.ui().actionExport, app.ui().actionDelete, app.ui().actionJumpToSentryEvent})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
}

// The first case deletes the one video of the folder, leaving 0. The second starts with six, shows
// just the sentry event with filter 1, and leaves 6 - 1 = 5.
INSTANTIATE_TEST_SUITE_P(Lists, DeletingTheLastShownVideo,
                         ::testing::Values(EmptiedList{"the folder's only video", true, 7, 0},
                                           EmptiedList{"the only Sentry video shown", false, 1, 5}),
                         [](const auto& test) {
                             // Test names may hold just letters, digits and underscores and must
                             // differ from each other, so the readable description, with its
                             // spaces and apostrophe, cannot be used.
                             return test.param.oneVideoOnly ? "OnlyVideo" : "OnlyShown";
                         });

TEST_F(WindowTest, RevealFallsBackToOpeningTheFoldersWithoutAFileManager) {
    // The address leads to no bus, so the request to a file manager over D-Bus cannot succeed. It
    // is set before launch, ahead of anything the application does with the bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    selectRows({0, 1});
    app.ui().actionReveal->trigger();
    const TableRowPtr event = shownRows()[0], recent = shownRows()[1];
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened_.size() == 2; })); // QTRY_* would not fail a gtest
    // path() gives the folder that contains the item. For the event that is the parent of its own
    // folder, and for the recent video, whose url is a file name prefix, it is the folder with the
    // camera files. The two are opened in row order.
    EXPECT_EQ(opened_[0], QUrl::fromLocalFile(QFileInfo(event->url).path()));
    EXPECT_EQ(opened_[1], QUrl::fromLocalFile(QFileInfo(recent->url).path()));
}

TEST_F(WindowTest, HelpCommandsOpenTheBuildsAddresses) {
    Application& app = launch();
    app.ui().actionShowHelp->trigger();
    app.ui().actionReportIssue->trigger();
    // The fixture records each address the application asks to open, in order, so the comparison
    // also shows that a successful open is not followed by a second attempt.
    EXPECT_EQ(opened_, (QList<QUrl>{QUrl(CAMDECK_HELP_URL), QUrl(CAMDECK_SUPPORT_URL)}));
    EXPECT_EQ(app.helpMenu().failureMessage(), nullptr);
}

TEST_F(WindowTest, HelpFallsBackToTheInstalledReadmeAndSaysWhenNothingOpens) {
    Application& app = launch();
    // Replaces the fixture's answer to a request to open something. The request is still recorded,
    // so the test sees what was tried as well as what came of it.
    opens_ = [](const QUrl&) { return false; }; // no browser, no text viewer
    app.ui().actionShowHelp->trigger();
    EXPECT_EQ(opened_, (QList<QUrl>{QUrl(CAMDECK_HELP_URL)})); // and no README installed
    auto* message = qobject_cast<QMessageBox*>(app.helpMenu().failureMessage());
    ASSERT_NE(message, nullptr);
    // The message contains the address, so the user can still copy it or type it elsewhere.
    EXPECT_TRUE(message->text().contains(CAMDECK_HELP_URL));
    // Closed here so that the visibility check at the end concerns the second command and not this
    // message.
    message->close();

    // A README is there and opens where the page does not: nothing to say.
    QFile readme(settingsDir_.filePath("README.md"));
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.close();
    // The failed attempt from above is dropped, so the list below holds just the two addresses of
    // the next command.
    opened_.clear();
    opens_ = [](const QUrl& url) { return url.isLocalFile(); };
    app.ui().actionReportIssue->trigger();
    // The web address is tried first and refused, then the local file is accepted. The order
    // matters, as the README is the substitute and not the first choice.
    EXPECT_EQ(opened_, (QList<QUrl>{QUrl(CAMDECK_SUPPORT_URL), QUrl::fromLocalFile(readme.fileName())}));
    // Either outcome is accepted: the closed message may be gone or may still exist hidden. What
    // must not happen is a visible one.
    EXPECT_TRUE(app.helpMenu().failureMessage() == nullptr || !app.helpMenu().failureMessage()->isVisible());
}

TEST_F(WindowTest, HomeAndEndGoToTheStartAndTheEndOfTheVideo) {
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    const Ui::MainWindow& ui = app.ui();
    selectRows({1}); // two minutes, the second one second long
    MultiCameraSession& session = app.playbackSession().session();
    ASSERT_TRUE(session.videoLoaded());
    // The length is 60 + 1 = 61 seconds. The measured value is kept and used for the exact checks
    // below, because encoded files may differ from the nominal length by a fraction of a second.
    const double total = session.totalSeconds().value();
    ASSERT_NEAR(total, 61, 0.2);
    const auto clock = [&] { return session.clock()->time().seconds(); };

    // Paused stays paused, by key and by menu alike.
    app.playbackSession().setPaused(true);
    // The middle of the video, away from both ends, so a key that did nothing would leave the
    // clock at 30 and fail.
    session.seekAllPlayers(30);
    QTest::keyClick(app.window(), Qt::Key_End);
    EXPECT_DOUBLE_EQ(clock(), total);
    EXPECT_TRUE(app.playbackSession().paused());
    QTest::keyClick(app.window(), Qt::Key_Home);
    EXPECT_EQ(clock(), 0);
    EXPECT_TRUE(app.playbackSession().paused());
    ui.actionGoToEnd->trigger();
    EXPECT_DOUBLE_EQ(clock(), total);
    ui.actionGoToStart->trigger();
    EXPECT_EQ(clock(), 0);
    EXPECT_TRUE(session.paused());

    // Playing, the start plays on from there; the end stops there, as playing to it does.
    session.seekAllPlayers(30);
    app.playbackSession().setPaused(false);
    QTest::keyClick(app.window(), Qt::Key_Home);
    // The clock may already have moved on from 0 because playback continues, so the check allows
    // up to a second instead of asking for exactly 0.
    EXPECT_LT(clock(), 1);
    EXPECT_FALSE(session.paused());
    QTest::keyClick(app.window(), Qt::Key_End);
    EXPECT_DOUBLE_EQ(clock(), total);
    EXPECT_TRUE(session.paused());
    EXPECT_EQ(ui.actionPlayPause->text(), "Resume");
    EXPECT_EQ(ui.actionGoToStart->shortcut(), QKeySequence(Qt::Key_Home));
    EXPECT_EQ(ui.actionGoToEnd->shortcut(), QKeySequence(Qt::Key_End));
}

TEST_F(WindowTest, KeyboardShortcutsListsTheMenusKeys) {
    Application& app = launch();
    app.ui().actionKeyboardShortcuts->trigger();
    QDialog* dialog = app.helpMenu().keyboardShortcuts();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    std::map<QString, QString> keys;
    // Collected by command name, so the checks do not depend on the order of the menus. Pause
    // appears under that title because no video is selected.
    for (const ShortcutRow& row : keyboardShortcutRows(app.ui().menubar))
        keys[row.command] = row.keys;
    EXPECT_EQ(keys["Pause"], "Space");
    // Two keys joined by a comma and a space: the left arrow and the comma key itself, which is
    // why the text ends in a comma.
    EXPECT_EQ(keys["Previous Frame"], "Left, ,");
    EXPECT_EQ(keys["Next Frame"], "Right, .");
    EXPECT_EQ(keys["Go to Start"], "Home");
    EXPECT_EQ(keys["Go to End"], "End");
    EXPECT_EQ(keys["Quit"], "Ctrl+Q");
    // F11 first, then whatever the platform binds to full screen (Alt+Enter offscreen), then Esc.
    EXPECT_TRUE(keys["Full Screen"].startsWith("F11, ")) << keys["Full Screen"].toStdString();
    EXPECT_TRUE(keys["Full Screen"].endsWith(", Esc")) << keys["Full Screen"].toStdString();
    EXPECT_EQ(keys["Delete…"], "Del");
    // count() is used because the index operator would insert an empty entry for a missing
    // command, which could not be told from a command listed without keys.
    EXPECT_EQ(keys.count("Clear Menu"), 0u); // items without a key are left out
}

TEST_F(WindowTest, FullScreenShowsThePlayerAloneUntilEscape) {
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    const Ui::MainWindow& ui = app.ui();
    ui.actionFullScreen->trigger();
    EXPECT_TRUE(app.window()->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(ui.actionFullScreen->isChecked());
    // The list and the menu bar are both hidden while the player area stays. Leaving full screen
    // must bring back both, which is checked after Escape.
    EXPECT_FALSE(ui.listArea->isVisible());
    EXPECT_FALSE(ui.menubar->isVisible());
    EXPECT_TRUE(ui.playerArea->isVisible());

    QTest::keyClick(app.window(), Qt::Key_Escape);
    EXPECT_FALSE(app.window()->windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(ui.actionFullScreen->isChecked());
    EXPECT_TRUE(ui.listArea->isVisible());
    EXPECT_TRUE(ui.menubar->isVisible());
    QTest::keyClick(app.window(), Qt::Key_Escape); // outside full screen Escape changes nothing
    EXPECT_FALSE(app.window()->windowState() & Qt::WindowFullScreen);
}

TEST_F(WindowTest, ADroppedFolderOpensAndJoinsOpenRecent) {
    Application& app = launch();
    // Plays a drag onto the middle of the window and reports whether its entry was accepted. The
    // drop is sent even after a refusal, so the refused cases also show that a drop by itself
    // loads nothing. The events keep a pointer to the mime data, which lives long enough because
    // sendEvent returns after delivery.
    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at = app.window()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app.window(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app.window(), &dropped);
        return enter.isAccepted();
    };
    // A file, or several folders, are not taken.
    QFile file(settingsDir_.filePath("a-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(drop({QUrl::fromLocalFile(file.fileName())}));
    // Both of these are existing folders, so it is their number that is refused and not what they
    // are.
    EXPECT_FALSE(
        drop({QUrl::fromLocalFile(sharedFolder().teslaCam), QUrl::fromLocalFile(settingsDir_.path())}));
    EXPECT_TRUE(list().content().empty());

    EXPECT_TRUE(drop({QUrl::fromLocalFile(sharedFolder().teslaCam)}));
    // content() is the whole list, so it holds six videos although the day mode in force here
    // shows three of them.
    EXPECT_EQ(list().content().size(), 6u);
    EXPECT_FALSE(app.selectionWindow()->isVisible());
    ASSERT_FALSE(app.ui().menuOpenRecent->actions().isEmpty());
    EXPECT_EQ(app.ui().menuOpenRecent->actions().first()->text(), sharedFolder().teslaCam);
}

TEST_F(WindowTest, ChoosingAFolderLoadsItAndRemembersIt) {
    Application& app = launch();
    app.ui().actionOpen->trigger();
    QFileDialog* chooser = app.folderChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), "Select the folder where you store your videos...");
    EXPECT_EQ(chooser->labelText(QFileDialog::Accept), "Select");
    EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);

    // Sending the signal by hand stands for the user's choice and avoids driving the dialog. The
    // connected code runs before the next line, so the result can be checked at once.
    emit chooser->fileSelected(sharedFolder().teslaCam);
    EXPECT_FALSE(app.selectionWindow()->isVisible());
    EXPECT_EQ(list().content().size(), 6u);
    QMenu* recent = app.ui().menuOpenRecent;
    ASSERT_GE(recent->actions().size(), 1);
    QAction* entry = recent->actions().first();
    EXPECT_EQ(entry->text(), sharedFolder().teslaCam);
    // A single ampersand in a menu text would underline the next character and vanish, so it is
    // doubled to show as one.
    EXPECT_EQ(menuText("Drive & Co"), "Drive && Co"); // no mnemonic made of a folder's name

    // The empty list in between matters: without it the six videos of the first load would still
    // be there, and the recent entry would seem to work even if it did nothing.
    app.loadFolder(settingsDir_.path()); // not footage: an empty list
    EXPECT_TRUE(list().content().empty());
    entry->trigger();
    EXPECT_EQ(list().content().size(), 6u);
}

TEST_F(WindowTest, MapPopoverShowsTheEventsPinWithItsCalloutOpen) {
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    app.loadFolder(sharedFolder().teslaCam);
    MapPopover* popover = app.mapPopover();

    // The button can be clicked with a recent video selected, but the popover stays closed because
    // there is no place to show.
    selectRows({1}); // a recent video has no event
    app.ui().mapButton->click();
    EXPECT_FALSE(popover->isVisible());

    selectRows({0});
    app.ui().mapButton->click();
    ASSERT_TRUE(popover->isVisible());
    MapView* map = popover->mapView();
    // The map is centred on the event's own coordinates, and the region spans 1000 metres from
    // north to south.
    EXPECT_DOUBLE_EQ(map->region().center.latitude, 36.9741);
    EXPECT_DOUBLE_EQ(map->region().center.longitude, -122.0308);
    EXPECT_EQ(map->region().latitudinalMetres, 1000);
    ASSERT_EQ(map->annotationViews().size(), 1u);
    EXPECT_EQ(map->selectedAnnotation()->title, "Santa Cruz");
    EXPECT_EQ(map->selectedAnnotation()->subtitle, "User honked horn");
    // Offline: no tile arrived, yet the coordinates and the link are there.
    EXPECT_GT(fetcher_->requests, 0);
    EXPECT_EQ(map->loadedTileCount(), 0);
    // Coordinates are written with five decimals and padded with zeros: 36.9741 becomes 36.97410,
    // and -122.0308 becomes -122.03080.
    EXPECT_EQ(popover->coordinatesLabel()->text(), "36.97410, -122.03080");
    EXPECT_EQ(popover->coordinatesLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(popover->openInBrowserButton()->isVisible());
    popover->hide();

    selectRows({2}); // the sentry event: its pin joins the first, and its callout opens
    app.showMapPopover();
    // Pins stay on the map from one showing to the next, so the count grows from one to two. The
    // open callout tells which of them belongs to the current selection.
    ASSERT_EQ(map->annotationViews().size(), 2u);
    EXPECT_EQ(map->selectedAnnotation()->title, "San José");
    EXPECT_EQ(map->selectedAnnotation()->subtitle, "Sentry detected object");
    popover->hide();

    // Both of these rows have a place and each opened the map alone, so it is the selection of two
    // that keeps the popover closed.
    selectRows({0, 2}); // two selected: nothing
    app.showMapPopover();
    EXPECT_FALSE(popover->isVisible());
}

} // namespace
} // namespace camdeck
