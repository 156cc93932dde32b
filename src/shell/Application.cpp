// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Application.h"

#include "calendar/CalendarMonthlyView.h"
#include "calendar/CalendarView.h"
#include "library/EmptyFolderReason.h"
#include "library/EncryptedClips.h"
#include "map/MapPopover.h"
#include "platform/Settings.h"
#include "shell/ExportCommands.h"
#include "shell/ExportSheets.h"
#include "shell/FileCommands.h"
#include "shell/FlagValueTransformer.h"
#include "shell/FolderSelection.h"
#include "shell/FullScreenMode.h"
#include "shell/HelpMenu.h"
#include "shell/ListArrangement.h"
#include "shell/ListNotice.h"
#include "shell/MainWindow.h"
#include "shell/NoticeBar.h"
#include "shell/PlaybackMenu.h"
#include "shell/RecentFolders.h"
#include "shell/RecoveryMessage.h"
#include "shell/SegmentedControl.h"
#include "shell/ShellLog.h"
#include "shell/TelemetryPresenter.h"
#include "shell/VideoListProxy.h"
#include "shell/VideoListView.h"
#include "shell/VideoMenu.h"
#include "shell/VideoTableModel.h"
#include "shell/WindowPlaybackSession.h"
#include "shell/WindowStateKeeper.h"
#include "transcoding/BatchJournal.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QUrl>
#include <algorithm>
#include <utility>

// Builds the main window, creates the helper objects around one shared list controller and
// connects them. The constructor does all of this before start() restores the settings and shows
// the launch sheet. A folder takes the same path whoever asked for it: loadFolder waits for
// interrupted re-encodings, then showFolder scans it into the controller that the table's model
// reads. Choosing rows loads or unloads the player, and updateSelectionActions brings the commands
// in line with the list, the selection and the player. Helpers use one another by pointer, so the
// order of their creation matters.
static void initResources() {
    // The macro declares an external function, so it has to be expanded outside any namespace;
    // inside camdeck the linker would look for the wrong name.
    Q_INIT_RESOURCE(camdeck);
}

namespace camdeck {

namespace {

// Interface objects the application cannot run without.
template <typename T> T* required(T* object, const char* name) {
    // qFatal ends the program, so callers can use the returned pointer without a check of their
    // own.
    if (!object)
        qFatal("The interface has no \"%s\"", name);
    return object;
}

} // namespace

// scan_ is handed tableArrayController_, which therefore has to stay declared before it: members
// are initialised in the order of the class, not of this list.
Application::Application(AppServices services, QObject* parent)
    : QObject(parent), services_(withDefaults(std::move(services))), scan_(tableArrayController_),
      playback_(std::make_unique<WindowPlaybackSession>()) {
    initResources();
    // Before any of the list's columns asks for it.
    ValueTransformer::setValueTransformer(std::make_shared<FlagValueTransformer>(),
                                          QLatin1String(flagValueTransformerName));
    // Has to come before connectActions(), which connects to the helpers created here, such as
    // arrangement_, playbackMenu_ and the window.
    buildInterface();
    connectActions();
}

// The window goes last (it is the first member), after the list controller its table's model reads:
// so the window is hidden and the table let go of that model while both are still there. Otherwise
// closing the window during its destruction lays the table out against a destroyed list.
Application::~Application() {
    // This body runs before any member is destroyed. The members then go in reverse order of
    // declaration, the list controller before the window, and helpers whose QObject parent is this
    // object go last, in the base class destructor.
    if (window_) {
        window_->hide();
    }
    if (ui_ && ui_->tableView) {
        ui_->tableView->setModel(nullptr);
    }
}

// Creates the window first and then the helpers, each after those it is handed. Signals are
// connected along the way to updateSelectionActions, which uses videoMenu_, shown_, playbackMenu_
// and exportCommands_, so nothing in here may change the list's rows before the last of these
// exists.
void Application::buildInterface() {
    window_ = std::make_unique<MainWindow>();
    ui_ = std::make_unique<Ui::MainWindow>();
    ui_->setupUi(window_.get());
    // The real camera views, controls and scrubber take the placeholders' places before anything
    // maps the views by their names.
    playback_->attach({ui_->playerEnclosingView, ui_->scrubberView, ui_->playerControls, ui_->playbackRate,
                       ui_->rateLabel, ui_->playerControlsAlwaysVisibleButton});

    folderSelection_ = new FolderSelection(window_.get(), ui_->menuOpenRecent, ui_->actionClearRecent,
                                           services_.mountInfoPath, services_.sysClassBlock, this);
    connect(folderSelection_, &FolderSelection::openTeslacamFolderClicked, this,
            &Application::selectTeslaCamFolder);
    // Choosing a folder is a round trip: selectTeslaCamFolder only opens the chooser, and the path
    // comes back through this signal.
    connect(folderSelection_, &FolderSelection::folderChosen, this, &Application::loadFolder);

    noticeBar_ = new NoticeBar(window_.get());
    // Takes the table's own index, which moves the table one place on: with the table at 1, the
    // bar becomes 1 and the table 2.
    ui_->listAreaLayout->insertWidget(ui_->listAreaLayout->indexOf(ui_->tableView), noticeBar_);
    model_ = new VideoTableModel(tableArrayController_, this);
    // The table is given this proxy and not model_ itself, so its row numbers count in the order
    // shown, after filtering and sorting.
    shown_ = new VideoListProxy(*model_, this);
    required(ui_->tableView, "tableView")->setVideoModel(shown_);
    videoMenu_ = new VideoMenu(*ui_, window_.get(), this);
    ui_->tableView->setContextMenu(videoMenu_->contextMenu());

    ui_->sortByPopUpButton->setMenu(ui_->menuSort);
    arrangement_ =
        new ListArrangement(tableArrayController_,
                            {ui_->showSegmentedControl, ui_->filterSegmentedControl, ui_->sortByPopUpButton,
                             ui_->menuSort, required(ui_->calendarView, "calendarView"), ui_->tableView},
                            *playback_, this);

    fileCommands_ = new FileCommands(tableArrayController_, window_.get(), this);
    // A callback and not a stored list, so each command reads the selection as it is when it runs.
    fileCommands_->selectedRows = [this] { return ui_->tableView->selectedRows(); };
    fileCommands_->shown = shown_;
    // The counts come first, because reloading the month builds its cells from them; the other way
    // round it would draw the old numbers.
    fileCommands_->refreshCounts = [this] {
        arrangement_->computeDayCounts();
        daySelection().reloadMonth();
    };
    fileCommands_->selectionDidChange = [this] { playSelectedVideo(); };
    // The number is used as a row of the view, so it has to be a row of shown_ and not an index
    // into the controller's content.
    connect(fileCommands_, &FileCommands::rowToSelectAfterDeletion, ui_->tableView, &QTableView::selectRow);
    // The lambda keeps its own copy of the opener and ignores whatever that returns.
    fileCommands_->openFolder = [open = services_.openUrl](const QUrl& url) { open(url); };
    fileCommands_->folderOpener = services_.folderOpener;

    exportCommands_ = new ExportCommands(
        window_.get(), *playback_, ui_->actionExport, ui_->actionTranscode, [this] { playSelectedVideo(); },
        this);
    connect(exportCommands_, &ExportCommands::commandsChanged, this, &Application::updateSelectionActions);
    connect(ui_->actionExportSelected, &QAction::triggered, this,
            [this] { exportCommands_->exportAsOneMovie(ui_->tableView->selectedRows()); });
    // Segment 0 is the calendar, as set in restoreSettings. With the list segment chosen the
    // command does nothing, the same condition under which updateSelectionActions disables it.
    connect(ui_->actionExportDay, &QAction::triggered, this, [this] {
        if (ui_->showSegmentedControl->isSelectedForSegment(0))
            exportCommands_->exportAsOneMovie(shown_->shownRows());
    });
    // The day's item follows what the list shows.
    const auto updateDay = [this] { updateSelectionActions(); };
    // These four signals cover a refill, a new order and rows coming or going, so the day's export
    // is checked again when the list becomes empty or stops being so.
    connect(shown_, &QAbstractItemModel::modelReset, this, updateDay);
    connect(shown_, &QAbstractItemModel::layoutChanged, this, updateDay);
    connect(shown_, &QAbstractItemModel::rowsInserted, this, updateDay);
    connect(shown_, &QAbstractItemModel::rowsRemoved, this, updateDay);
    ExportSheets& exports = exportCommands_->exportSheets();
    // The second opener gets a file path and shows that movie in the file manager. It builds its
    // options anew on each call and reads services_ through this, so it must not outlive the
    // application object.
    exports.setMovieOpeners({services_.openUrl, [this](const QString& movie) {
                                 platform::RevealOptions options;
                                 options.openFolder = [open = services_.openUrl](const QUrl& url) {
                                     open(url);
                                 };
                                 options.folderOpener = services_.folderOpener;
                                 platform::revealInFileManager({movie}, options);
                             }});
    connect(ui_->actionShowExports, &QAction::triggered, &exports, &ExportSheets::showExports);
    // The item is captured as a pointer by value. A count of 2 enables it, and the change to 0
    // disables it again.
    connect(&exports, &ExportSheets::pendingCountChanged, ui_->actionShowExports,
            [item = ui_->actionShowExports](int count) { item->setEnabled(count > 0); });
    // Exports still running or waiting are not given up unasked.
    window_->setCloseGuard([this] { return exportCommands_->exportSheets().mayQuit(services_.quit); });

    // Created before telemetry_, which is handed the popover.
    mapPopover_ = new MapPopover(window_.get());
    mapPopover_->mapView()->setTileFetcher(services_.makeTileFetcher());
    telemetry_ = new TelemetryPresenter(*playback_, ui_->menuPlayback, mapPopover_, this);

    playbackMenu_ = new PlaybackMenu(*ui_, *playback_, this);
    helpMenu_ = new HelpMenu(*ui_, window_.get(), services_.openUrl, services_.readmePath, this);
    fullScreen_ = new FullScreenMode(window_.get(), ui_->actionFullScreen, ui_->listArea, this);

    // Only created here; the stored state is applied by restore() in start(), once the settings
    // have chosen the pane.
    windowStateKeeper_ =
        new WindowStateKeeper(window_.get(), ui_->splitter, ui_->tableView->horizontalHeader(), this);

    listNotice_ = new ListNotice(ui_->tableView);
    connect(listNotice_, &ListNotice::chooseFolderClicked, this, &Application::selectTeslaCamFolder);
    connect(&tableArrayController_, &VideoListController::contentChanged, this,
            &Application::updateListNotice);
    // No content has changed yet, so the signal above has not fired; this call shows the notice
    // for having no folder.
    updateListNotice();
    // The launch sheet does not block the window; its keys should work while it has the focus too.
    folderSelection_->selectionWindow()->addAction(ui_->actionOpen);
}

// Chooses between three states: no folder opened yet, a folder with videos, and a folder without
// any. The reason for an empty folder is looked up only in the last case.
void Application::updateListNotice() {
    if (!scan_.currentTeslaCamFolder) {
        listNotice_->showNoFolder();
    } else if (!tableArrayController_.content().empty()) {
        listNotice_->hide();
    } else {
        const EmptyFolderReason reason = emptyFolderReason(*scan_.currentTeslaCamFolder);
        listNotice_->showEmptyFolder(reason.title, reason.detail);
    }
}

void Application::connectActions() {
    const Ui::MainWindow& ui = *ui_;
    ui.actionOpen->setShortcut(QKeySequence::Open);
    // Not every desktop's key theme names a Quit key; GNOME and KDE both use Ctrl+Q.
    const QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    ui.actionQuit->setShortcuts(quitKeys.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q)}
                                                   : quitKeys);
    connect(ui.actionOpen, &QAction::triggered, this, &Application::selectTeslaCamFolder);
    // Queued, so the question about pending exports and the quitting itself run from the event
    // loop, after the menu's own handling of the click is over. The window's close guard asks the
    // same mayQuit, so both ways out protect the exports.
    connect(
        ui.actionQuit, &QAction::triggered, this,
        [this] {
            if (exportCommands_->exportSheets().mayQuit(services_.quit))
                services_.quit();
        },
        Qt::QueuedConnection);
    connect(ui.actionFlag, &QAction::triggered, this, &Application::flagSelected);
    connect(ui.actionDelete, &QAction::triggered, this, &Application::deleteSelected);
    connect(ui.actionReveal, &QAction::triggered, this, &Application::revealInFileManager);
    connect(ui.actionShowMap, &QAction::triggered, this, &Application::showMapPopover);
    connect(ui.mapButton, &QToolButton::clicked, this, &Application::showMapPopover);
    connect(window_.get(), &MainWindow::playbackKeyPressed, playbackMenu_, &PlaybackMenu::handleKey);
    // A dropped folder goes through openFolderFromOutside and not straight to loadFolder, so it is
    // also added to the recent folders.
    connect(window_.get(), &MainWindow::folderDropped, this, &Application::openFolderFromOutside);
    // The menu bar's keys keep working while it is put away in full screen.
    for (QAction* item : window_->findChildren<QAction*>())
        if (!item->shortcut().isEmpty() && item->shortcutContext() == Qt::WindowShortcut)
            window_->addAction(item);

    connect(ui.showSegmentedControl, &SegmentedControl::activated, arrangement_,
            &ListArrangement::changeShowSelection);
    // After the arrangement: the day's export follows the show mode.
    connect(ui.showSegmentedControl, &SegmentedControl::activated, this,
            &Application::updateSelectionActions);
    connect(ui.filterSegmentedControl, &SegmentedControl::activated, arrangement_,
            &ListArrangement::changeDisplayedVideos);
    // The sort key is read from the item's data, so the visible title can be translated or
    // reworded freely.
    connect(ui.menuSort, &QMenu::triggered, arrangement_,
            [this](QAction* item) { arrangement_->sortChosen(item->data().toString()); });
    // rowsChosen changes what the player holds, while selectedRowsChanged below only enables or
    // disables commands.
    connect(ui.tableView, &VideoListView::rowsChosen, this, &Application::playSelectedVideo);
    connect(ui.tableView, &VideoListView::selectedRowsChanged, this, &Application::updateSelectionActions);

    // Both direct: the month view builds its cells right after announcing a week count, from the
    // counts recomputed here.
    CalendarMonthlyView* monthView = ui.calendarView->monthView();
    connect(monthView, &CalendarMonthlyView::currentlySelectedDateChanged, this,
            &Application::selectedDateChanged, Qt::DirectConnection);
    connect(monthView, &CalendarMonthlyView::weeksInMonthChanged, this, &Application::weeksInMonthChanged,
            Qt::DirectConnection);
}

QDialog* Application::selectionWindow() const {
    return folderSelection_->selectionWindow();
}
QFileDialog* Application::folderChooser() const {
    return folderSelection_->folderChooser();
}
VideoListView* Application::tableView() const {
    return ui_->tableView;
}
CalendarView* Application::calendarView() const {
    return ui_->calendarView;
}
CalendarMonthlyView& Application::daySelection() const {
    return *ui_->calendarView->monthView();
}

// ---- Launch ----

void Application::start() {
    // The placeholders are mapped and the show mode restored before the sheet appears. The closing
    // updateSelectionActions is needed because the day's export depends on the segment restored
    // here.
    mapCameraViews();
    restoreSettings();
    windowStateKeeper_->restore();
    // Part of the player's hover handling needs mouse moves without a pressed button.
    window_->centralWidget()->setMouseTracking(true);
    folderSelection_->showSheet();
    updateSelectionActions();
}

void Application::mapCameraViews() {
    // The camera views stand in the player area under their identifiers; until the playback work
    // brings its own views, the placeholders there are what the cameras map to.
    for (QWidget* view :
         required(ui_->playerEnclosingView, "playerEnclosingView")->findChildren<QWidget*>()) {
        // Objects whose names are no camera's are passed over, as are cameras outside
        // classicCameras. If two views bear the same camera's name, the later one found replaces
        // the earlier in the map.
        const auto camera = cameraOfName(view->objectName());
        if (camera && std::ranges::find(classicCameras, *camera) != classicCameras.end())
            playerViews_[*camera] = view;
    }
}

void Application::restoreSettings() {
    // Applied before either pane is shown, so that the pane already finds the filter in place.
    arrangement_->applyFilterSegments();
    // The stored value and the segment index differ: 1 stands for the calendar, which is segment
    // 0, and any other value selects the list, which is segment 1.
    if (platform::Settings().showVideos() == 1) {
        ui_->showSegmentedControl->setSelected(true, 0);
        arrangement_->showCalendarPane();
    } else {
        ui_->showSegmentedControl->setSelected(true, 1);
        arrangement_->showListPane();
    }
    playbackMenu_->restore();
}

// ---- Folder selection and loading ----

void Application::selectTeslaCamFolder() {
    folderSelection_->chooseFootageFolder();
}
void Application::openFolderFromOutside(const QString& path) {
    // May return before the folder is shown, when a recovery is running. The folder is noted as
    // recent in either case.
    loadFolder(path);
    folderSelection_->noteRecentFolder(path);
}

void Application::loadFolder(const QString& path) {
    // Re-encodings interrupted earlier are finished or undone (on a worker thread) before the folder is
    // read, so the list shows the footage as it is now; the user is told once.
    if (recovery_.isRunning()) {
        // Only the latest request is kept: if B and then C are asked for while A is being
        // recovered, A is shown first, then C, and B is dropped.
        folderAfterRecovery_ = path;
        return;
    }
    // A true result means the callback will show the folder later; false means it has to be shown
    // right here. The path is captured by value because the caller's string may be gone by then.
    const bool recovering = recovery_.start(path, [this, path](std::vector<RecoveredBatch> recovered) {
        showFolder(path, recovered);
        // The waiting path is taken out before loadFolder runs, so it is served once and a request
        // made during that call is not overwritten.
        if (const QString next = std::exchange(folderAfterRecovery_, {}); !next.isEmpty())
            loadFolder(next);
    });
    if (recovering)
        noticeBar_->showNotice(tr("Finishing or undoing an interrupted re-encoding…"));
    else
        showFolder(path, {});
}

void Application::showFolder(const QString& path, const std::vector<RecoveredBatch>& recovered) {
    // Set before the content changes, because updateListNotice runs on contentChanged and reads
    // the folder to pick its text.
    scan_.currentTeslaCamFolder = path;
    // Painting stays off until the list is complete, so the emptied and half-filled states are not
    // drawn. A return added before updates are enabled again would leave the table frozen.
    ui_->tableView->setUpdatesEnabled(false);
    tableArrayController_.beginUpdates();
    // The old rows, the files still queued from the previous folder and the loaded video are all
    // cleared before the scan, so that nothing of the old folder mixes with the new one.
    tableArrayController_.setContent({});
    scan_.fileUrlsForProcessing.clear();
    playback_->unloadVideo();
    scan_.scanFolder();
    tableArrayController_.endUpdates();
    // Replaces the notice about the re-encoding as well: without encrypted clips the text is
    // empty.
    noticeBar_->showNotice(scan_.encryptedClipCount > 0 ? encryptedClipsNotice(scan_.encryptedClipCount)
                                                        : QString());
    folderSelection_->endSheet();
    arrangement_->showLoadedFolder();
    ui_->tableView->clearSelection();
    ui_->tableView->setUpdatesEnabled(true);
    ui_->tableView->viewport()->update();
    window_->activateWindow();
    window_->raise();
    // A new set of rows resets the list, which empties the selection without a word.
    updateSelectionActions();
    // Comes last, so the report on recovered batches appears over the finished list; it is empty
    // when nothing had to be recovered.
    showRecoveredBatches(window_.get(), recovered);
}

// ---- The list ----

void Application::selectedDateChanged() {
    qCDebug(lcShell) << "selected day" << daySelection().currentlySelectedDate();
    ui_->calendarView->setFocus();
    // The list now follows the new day. The video in the player need not be part of it, so the
    // player is emptied below.
    arrangement_->showSelectedDay();
    ui_->calendarView->refreshTitle();
    // Also resets the scrubber's marked ranges.
    playback_->unloadVideo();
}

void Application::weeksInMonthChanged() {
    qCDebug(lcShell) << "the month shows" << daySelection().weeksInMonth() << "weeks";
    // No reloadMonth here, unlike in refreshCounts: the month view goes on to build its cells by
    // itself once this returns.
    arrangement_->computeDayCounts();
}

void Application::playSelectedVideo() {
    const auto selected = ui_->tableView->selectedRows();
    if (selected.size() == 1) {
        // Set first, because changePlayingVideo is not passed a row.
        playback_->currentRow = selected.front();
        playback_->changePlayingVideo(Camera::all, true);
    } else {
        playback_->unloadVideo();
    }
    // Runs after the player has changed, so the export commands are restricted to what it holds
    // now.
    updateSelectionActions();
}

// ---- File commands and the map ----

void Application::flagSelected() {
    fileCommands_->flagSelected();
}
void Application::deleteSelected() {
    fileCommands_->deleteSelected();
}
void Application::revealInFileManager() {
    fileCommands_->revealInFileManager();
}

void Application::showMapPopover() {
    // The map button is passed as the popover's anchor also when the menu item asked for the map.
    mapPopover_->showMapPopover(int(ui_->tableView->selectedRowNumbers().size()), playback_->currentRow,
                                ui_->mapButton);
}

AboutDialog* Application::aboutDialog() const {
    return helpMenu_->aboutDialog();
}

// Works everything out from the present state, so it can be called at any time and repeatedly.
// With 3 rows selected the video menu gets 3 and the playback menu false.
void Application::updateSelectionActions() {
    const size_t selected = ui_->tableView->selectedRowNumbers().size();
    videoMenu_->setSelectedCount(selected);
    // Does not depend on the selection: the day's export takes all shown rows, so it needs the
    // calendar segment and at least one row.
    ui_->actionExportDay->setEnabled(ui_->showSegmentedControl->isSelectedForSegment(0) &&
                                     shown_->rowCount() > 0);
    playbackMenu_->setOneVideoSelected(selected == 1);
    // commandsChanged leads back to this method, so restrictToLoadedVideo must not emit it on
    // every call, or the two would call each other without end.
    exportCommands_->restrictToLoadedVideo();
}

} // namespace camdeck
