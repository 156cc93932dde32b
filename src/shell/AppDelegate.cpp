// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AppDelegate.h"

#include "calendar/CalendarMonthlyView.h"
#include "calendar/CalendarView.h"
#include "library/Diagnostics.h"
#include "library/EmptyFolderReason.h"
#include "library/EncryptedClips.h"
#include "platform/Volumes.h"
#include "shell/AboutDialog.h"
#include "shell/BuildSettings.h"
#include "shell/ExportCommands.h"
#include "shell/FileCommands.h"
#include "shell/FlagValueTransformer.h"
#include "shell/FolderSelection.h"
#include "shell/ListArrangement.h"
#include "shell/ListNotice.h"
#include "shell/MainWindow.h"
#include "shell/MapPopover.h"
#include "shell/NoticeBar.h"
#include "shell/ProgressSheet.h"
#include "shell/RecentFolders.h"
#include "shell/SegmentedControl.h"
#include "shell/Settings.h"
#include "shell/TelemetryPresenter.h"
#include "shell/VideoListProxy.h"
#include "shell/VideoListView.h"
#include "shell/VideoTableModel.h"
#include "shell/WindowKeys.h"
#include "shell/WindowPlaybackSession.h"
#include "shell/WindowStateKeeper.h"
#include "transcoding/BatchJournal.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QStandardPaths>
#include <QUrl>

// Builds the main window from its interface file, creates the objects behind the list, the player,
// the map and the exports, and routes menu actions, keys and signals to them. The constructor
// fills in missing services, then runs buildInterface and connectActions in that order;
// applicationDidFinishLaunching comes later, restores the settings and puts up the folder sheet.
// loadFolder empties the list, scans a folder into it and brings the calendar or list pane up to
// date. A selection change in the table drives the playback session, after which validateMenus
// recomputes the tagged menu items from the shared state.
static void initResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // camdeck.
    Q_INIT_RESOURCE(camdeck);
}

namespace camdeck {

namespace {

// The match is exact and case-sensitive. Other names give nullopt, which lets mapCameraViews pass
// every widget of the player area through here and keep just the cameras.
std::optional<Camera> cameraForIdentifier(const QString& identifier) {
    if (identifier == QLatin1String("front"))
        return Camera::front;
    if (identifier == QLatin1String("left"))
        return Camera::left;
    if (identifier == QLatin1String("right"))
        return Camera::right;
    if (identifier == QLatin1String("back"))
        return Camera::back;
    return std::nullopt;
}

// Interface objects the application cannot run without.
template <typename T> T* required(T* object, const char* name) {
    // qFatal ends the program, so callers can use the returned pointer without a null check of
    // their own.
    if (!object)
        qFatal("The interface has no \"%s\"", name);
    return object;
}

} // namespace

// scan_ is built on tableArrayController_, so the controller has to stay declared before it in the
// class. playback_ is created as a WindowPlaybackSession although the member has the base type;
// the static_casts in buildInterface rely on exactly that.
AppDelegate::AppDelegate(AppServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), scan_(tableArrayController_),
      playback_(std::make_unique<WindowPlaybackSession>()) {
    initResources();
    // A default goes in just where the caller left a gap, so a service passed in by a test is
    // kept.
    if (!services_.openUrl)
        services_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    if (!services_.makeTileFetcher)
        services_.makeTileFetcher = [] {
            // The cache folder and the address template are read when the fetcher is made, not
            // when this default is set.
            const QString cache =
                QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/camdeck/tiles";
            return std::make_shared<NetworkTileFetcher>(settings::mapTileUrlTemplate(), cache);
        };
    if (services_.mountInfoPath.isEmpty())
        services_.mountInfoPath = QLatin1String(platform::defaultMountInfoPath);
    if (services_.sysClassBlock.isEmpty())
        services_.sysClassBlock = QLatin1String(platform::defaultSysClassBlock);

    // Before any of the list's columns asks for it.
    ValueTransformer::setValueTransformer(std::make_shared<FlagValueTransformer>(),
                                          QLatin1String(flagValueTransformerName));
    // The defaults must be in place by now: buildInterface passes on the two paths and openUrl,
    // and calls makeTileFetcher straight away.
    buildInterface();
    connectActions();
}

// The window goes last (it is the first member), after the list controller its table's model reads:
// so the window is hidden and the table let go of that model while both are still there. Otherwise
// closing the window during its destruction lays the table out against a destroyed list.
AppDelegate::~AppDelegate() {
    if (window_) {
        window_->hide();
    }
    if (ui_ && ui_->tableView) {
        ui_->tableView->setModel(nullptr);
    }
}

// The order matters: setupUi creates the widgets that the later objects are given, and the table's
// model chain and arrangement_ exist before the callbacks that use them can run. Most objects get
// this or the window as their Qt parent, so the raw pointer members do not own them.
void AppDelegate::buildInterface() {
    window_ = std::make_unique<MainWindow>();
    ui_ = std::make_unique<Ui::MainWindow>();
    // The widgets become children of window_; ui_ merely points at them, so those pointers are
    // good just as long as the window lives.
    ui_->setupUi(window_.get());
    // The real camera views, controls and scrubber take the placeholders' places before anything
    // maps the views by their names.
    static_cast<WindowPlaybackSession&>(*playback_)
        .attach({ui_->playerEnclosingView, ui_->scrubberView, ui_->playerControls, ui_->playbackRate,
                 ui_->rateLabel, ui_->playerControlsAlwaysVisibleButton});
    window_->keyDelegate = [this](int keyCode) { return windowKeyDown(keyCode); };

    folderSelection_ = new FolderSelection(window_.get(), ui_->menuOpenRecent, ui_->actionClearRecent,
                                           services_.mountInfoPath, services_.sysClassBlock, this);
    connect(folderSelection_, &FolderSelection::openTeslacamFolderClicked, this,
            &AppDelegate::openTeslacamFolder);
    connect(folderSelection_, &FolderSelection::folderChosen, this, &AppDelegate::loadFolder);

    noticeBar_ = new NoticeBar(window_.get());
    // Inserting at the table's own index pushes the table one place down: with the table at index
    // 1, the bar takes 1 and the table moves to 2.
    ui_->listAreaLayout->insertWidget(ui_->listAreaLayout->indexOf(ui_->tableView), noticeBar_);
    // Rows reach the table in two steps: model_ reads the list controller, and shown_ sits on
    // model_ and is what the table displays.
    model_ = new VideoTableModel(tableArrayController_, this);
    shown_ = new VideoListProxy(*model_, this);
    required(ui_->tableView, "tableView")->setVideoModel(shown_);
    contextMenu_ = new QMenu(window_.get());
    // These are the same QAction objects the rest of the interface uses, so a title or enabled
    // state set by validateMenus shows here as well.
    contextMenu_->addActions({ui_->actionFlag, ui_->actionReveal, ui_->actionShowMap});
    contextMenu_->addSeparator();
    contextMenu_->addActions({ui_->actionExport, ui_->actionTranscode});
    contextMenu_->addSeparator();
    contextMenu_->addAction(ui_->actionDelete);
    ui_->tableView->setContextMenu(contextMenu_);

    ui_->sortByPopUpButton->setMenu(ui_->menuSort);
    arrangement_ =
        new ListArrangement(tableArrayController_,
                            {ui_->showSegmentedControl, ui_->filterSegmentedControl, ui_->sortByPopUpButton,
                             ui_->menuSort, required(ui_->calendarView, "calendarView"), ui_->tableView},
                            *playback_, this);

    fileCommands_ = new FileCommands(tableArrayController_, window_.get(), this);
    // FileCommands knows neither the table nor the calendar; it reaches them through these
    // callbacks, which look up the members when called.
    fileCommands_->selectedRows = [this] { return ui_->tableView->selectedRows(); };
    fileCommands_->refreshCounts = [this] {
        // Counts first, then the month: the cells are built from the counts, so the other order
        // would show the old ones.
        arrangement_->computeDayCounts();
        daySelection().reloadMonth();
    };
    fileCommands_->selectionDidChange = [this] { tableViewSelectionDidChange(); };
    fileCommands_->openFolder = services_.openUrl;

    exportCommands_ = new ExportCommands(
        window_.get(), static_cast<WindowPlaybackSession&>(*playback_), ui_->actionExport,
        ui_->actionTranscode, [this] { tableViewSelectionDidChange(); }, this);
    connect(exportCommands_, &ExportCommands::commandsChanged, this, &AppDelegate::validateMenus);

    mapPopover_ = new MapPopover(window_.get());
    mapPopover_->mapView()->setTileFetcher(services_.makeTileFetcher());
    telemetry_ = new TelemetryPresenter(static_cast<WindowPlaybackSession&>(*playback_), ui_->menuPlayback,
                                        mapPopover_, this);

    windowStateKeeper_ =
        new WindowStateKeeper(window_.get(), ui_->splitter, ui_->tableView->horizontalHeader(), this);

    listNotice_ = new ListNotice(ui_->tableView);
    connect(listNotice_, &ListNotice::chooseFolderClicked, this, &AppDelegate::selectTeslaCamFolder);
    // The signal reports later changes, so the direct call below is needed to set the notice for
    // the state at launch.
    connect(&tableArrayController_, &VideoListController::contentChanged, this,
            &AppDelegate::updateListNotice);
    updateListNotice();
    // The launch sheet does not block the window; its keys should work while it has the focus too.
    folderSelection_->selectionWindow()->addAction(ui_->actionOpen);
}

// The folder is tested first, because an empty list means something different without one. A
// reason is looked up just for an open folder whose list is empty, and this runs again at each
// contentChanged.
void AppDelegate::updateListNotice() {
    if (!scan_.currentTeslaCamFolder) {
        listNotice_->showNoFolder();
    } else if (!tableArrayController_.content().empty()) {
        listNotice_->hide();
    } else {
        const EmptyFolderReason reason = emptyFolderReason(*scan_.currentTeslaCamFolder);
        listNotice_->showEmptyFolder(reason.title, reason.detail);
    }
}

// Needs the finished interface, as it connects to the widgets and to objects made in
// buildInterface.
void AppDelegate::connectActions() {
    const Ui::MainWindow& ui = *ui_;
    connect(ui.actionOpen, &QAction::triggered, this, &AppDelegate::selectTeslaCamFolder);
    connect(ui.actionQuit, &QAction::triggered, qApp, &QApplication::quit);
    connect(ui.actionAbout, &QAction::triggered, this, &AppDelegate::showAbout);
    connect(ui.actionFlag, &QAction::triggered, this, &AppDelegate::flagSelected);
    connect(ui.actionDelete, &QAction::triggered, this, &AppDelegate::deleteSelected);
    // The Delete key asks the same as Ctrl+Backspace.
    ui.actionDelete->setShortcuts({ui.actionDelete->shortcut(), QKeySequence(QKeySequence::Delete)});
    connect(ui.actionReveal, &QAction::triggered, this, &AppDelegate::showInFinderWithSender);
    connect(ui.actionShowMap, &QAction::triggered, this, &AppDelegate::showMapPopover);
    connect(ui.mapButton, &QToolButton::clicked, this, &AppDelegate::showMapPopover);
    connect(ui.actionShowHelp, &QAction::triggered, this, &AppDelegate::showHelp);
    connect(ui.actionRateApp, &QAction::triggered, this, &AppDelegate::rateKilnor);
    connect(ui.actionReportIssue, &QAction::triggered, this, &AppDelegate::reportAnIssue);
    connect(ui.actionTogglePlayerControls, &QAction::triggered, this,
            &AppDelegate::togglePlayerControlsVisibility);
    for (QAction* item : ui.menuPlayback->actions()) {
        // An item without a tag yields 0 here and falls outside the range, so separators and other
        // entries are not connected.
        const int tag = item->property("tag").toInt();
        if (tag >= 2000 && tag <= 2010)
            connect(item, &QAction::triggered, this, [this, item] { menuActionSetRate(item); });
    }
    // Here the test is whether a tag exists, not its value, so an item tagged 0 would still sort.
    for (QAction* item : ui.menuSort->actions())
        if (item->property("tag").isValid())
            connect(item, &QAction::triggered, this, [this, item] { sortPopUpMenuItemSelected(item); });
    connect(ui.showSegmentedControl, &SegmentedControl::activated, this, &AppDelegate::changeShowSelection);
    connect(ui.filterSegmentedControl, &SegmentedControl::activated, this,
            &AppDelegate::changeDisplayedVideos);
    // Any change of the slider's value ends up in setRate; restoreSettings and menuActionSetRate
    // block the slider's signals while they move it.
    connect(ui.playbackRate, &QSlider::valueChanged, this, &AppDelegate::setRate);
    connect(ui.tableView, &VideoListView::selectedRowsChanged, this,
            &AppDelegate::tableViewSelectionDidChange);

    // The search covers menus nested at any depth, and contextMenu_ too, since the window is its
    // parent. A menu created after this point would not be connected.
    for (QMenu* menu : window_->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &AppDelegate::validateMenus);
    // The paused state is one of the inputs of menuState, so the items are recomputed when it
    // changes from any source, be it key, menu or player.
    connect(playback_.get(), &PlaybackSession::pausedChanged, this, &AppDelegate::validateMenus);
    // Both direct: the month view builds its cells right after announcing a week count, from the
    // counts recomputed here.
    CalendarMonthlyView* monthView = ui.calendarView->monthView();
    connect(monthView, &CalendarMonthlyView::currentlySelectedDateChanged, this,
            &AppDelegate::selectedDateChanged, Qt::DirectConnection);
    connect(monthView, &CalendarMonthlyView::weeksInMonthChanged, this, &AppDelegate::weeksInMonthChanged,
            Qt::DirectConnection);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            printDiagnostic(QStringLiteral("application did become active"));
    });
}

QDialog* AppDelegate::selectionWindow() const {
    return folderSelection_->selectionWindow();
}
QFileDialog* AppDelegate::folderChooser() const {
    return folderSelection_->folderChooser();
}
VideoListView* AppDelegate::tableView() const {
    return ui_->tableView;
}
CalendarView* AppDelegate::calendarView() const {
    return ui_->calendarView;
}
CalendarMonthlyView& AppDelegate::daySelection() const {
    return *ui_->calendarView->monthView();
}

// ---- Launch ----

void AppDelegate::applicationDidFinishLaunching() {
    mapCameraViews();
    printDiagnostic(QStringLiteral("application did finish launching"));

    // Added before the closing validateMenus, so that the new item gets its state along with the
    // others.
    insertUpdateMenuItem();
    // The item is found by its exact text, so this string and the one in the interface file have
    // to change together.
    for (QAction* item : required(ui_->menuHelp, "menuHelp")->actions())
        if (item->text() == QLatin1String("Rate Kilnor on the App Store"))
            item->setVisible(false);
    restoreSettings();
    windowStateKeeper_->restore();
    // Part of the player's hover handling needs mouse moves without a pressed button.
    window_->centralWidget()->setMouseTracking(true);
    folderSelection_->showSheet();
    validateMenus();
}

void AppDelegate::mapCameraViews() {
    // The camera views stand in the player area under their identifiers; until the playback work
    // brings its own views, the placeholders there are what the cameras map to.
    for (QWidget* view :
         required(ui_->playerEnclosingView, "playerEnclosingView")->findChildren<QWidget*>()) {
        // Widgets without a camera name are skipped. If two views carried the same name, the one
        // found last would take the entry.
        if (const auto camera = cameraForIdentifier(view->objectName()))
            playerViews_[*camera] = view;
    }
}

void AppDelegate::insertUpdateMenuItem() {
    QMenu* applicationMenu = required(ui_->menuCamdeck, "application menu");
    checkForUpdatesItem_ = new QAction(QStringLiteral("Check for Updates"), applicationMenu);
    // The tag is what makes validateMenus handle this item; without one it would be passed over.
    checkForUpdatesItem_->setProperty("tag", 1002);
    connect(checkForUpdatesItem_, &QAction::triggered, this, &AppDelegate::checkForUpdates);
    const auto items = applicationMenu->actions();
    // The item becomes the third entry: A, B, C turns into A, B, new, C. With two entries or fewer
    // the null position makes insertAction append it.
    applicationMenu->insertAction(items.size() > 2 ? items[2] : nullptr, checkForUpdatesItem_);
}

void AppDelegate::restoreSettings() {
    arrangement_->applyFilterSegments();
    // A stored 1 means the calendar, which is segment 0; other values give the list, segment 1.
    // Segment and pane are set together because loadFolder later reads the segment to choose how
    // to show a folder.
    if (settings::showVideos() == 1) {
        ui_->showSegmentedControl->setSelected(true, 0);
        arrangement_->showCalendarPane();
    } else {
        ui_->showSegmentedControl->setSelected(true, 1);
        arrangement_->showListPane();
    }
    const float rate = settings::defaultRate();
    {
        // Unblocked, the move would run setRate, which applies a playback rate and writes the
        // label from the slider's whole number. A stored 1.5 puts the slider at 1, while the label
        // below still gets "1.5".
        const QSignalBlocker blocker(ui_->playbackRate);
        ui_->playbackRate->setValue(int(rate));
    }
    ui_->rateLabel->setText(QString::number(rate, 'f', 1));
    ui_->playerControlsAlwaysVisibleButton->setChecked(settings::playerControlsAlwaysVisible());
}

// ---- Folder selection and loading ----

void AppDelegate::selectTeslaCamFolder() {
    folderSelection_->chooseFootageFolder();
}
void AppDelegate::openTeslacamFolder() {
    selectTeslaCamFolder();
}
void AppDelegate::toggleAutodetectTeslaCam() {
    folderSelection_->toggleAutodetectTeslaCam();
}
void AppDelegate::terminateTeslaCam() {
    folderSelection_->terminateTeslaCam();
}

bool AppDelegate::applicationOpenFile(const QString& path) {
    loadFolder(path);
    return true;
}

void AppDelegate::loadFolder(const QString& path) {
    // Re-encodings interrupted earlier are finished or undone before the folder is read, so the list
    // shows the footage as it is now; the user is told once.
    const std::vector<RecoveredBatch> recovered = recoverInterruptedBatches(path);
    // Set before the content changes, because updateListNotice runs on contentChanged and looks at
    // this folder to explain an empty list.
    scan_.currentTeslaCamFolder = path;
    // Painting stays off until the list, the pane and the selection are settled, so the half-built
    // states in between are not drawn. It has to be switched on again below on every path.
    ui_->tableView->setUpdatesEnabled(false);
    tableArrayController_.beginUpdates();
    // Old rows and files still waiting from the previous folder go before the scan, or they would
    // mix with the new ones. The player is emptied too, as its video belongs to the old list.
    tableArrayController_.setContent({});
    scan_.fileUrlsForProcessing.clear();
    playback_->unloadVideo();
    scan_.scanFolder();
    tableArrayController_.endUpdates();
    // Called even when nothing was encrypted: the empty text takes the place of a notice left by
    // the previous folder.
    noticeBar_->showNotice(scan_.encryptedClipCount > 0 ? encryptedClipsNotice(scan_.encryptedClipCount)
                                                        : QString());
    folderSelection_->endSheet();
    // Segment 0 is the calendar. The latest day is selected before it is shown, and the counts are
    // computed before the month is rebuilt from them.
    if (ui_->showSegmentedControl->isSelectedForSegment(0)) {
        arrangement_->selectLatestDay();
        arrangement_->showSelectedDay();
        arrangement_->computeDayCounts();
        daySelection().reloadMonth();
    } else {
        arrangement_->showAllVideos();
    }
    ui_->tableView->clearSelection();
    ui_->tableView->setUpdatesEnabled(true);
    ui_->tableView->viewport()->update();
    window_->activateWindow();
    window_->raise();
    // Called directly, since a load that leaves the selection as it was may send no selection
    // signal.
    validateMenus();
    // Comes last, when the list already shows the result of the recovery. One batch gets the
    // singular sentence, three give "3 re-encodings", and the details hold one line per batch.
    if (!recovered.empty()) {
        QStringList lines;
        for (const RecoveredBatch& batch : recovered)
            lines << batch.line;
        showSheetMessage(
            window_.get(), QStringLiteral("Interrupted Re-encoding"),
            recovered.size() == 1
                ? QStringLiteral("A re-encoding that was interrupted has been finished or undone.")
                : QStringLiteral("%1 re-encodings that were interrupted have been finished or undone.")
                      .arg(recovered.size()),
            lines.join(QLatin1Char('\n')));
    }
}

// ---- The list ----

void AppDelegate::changeShowSelection() {
    arrangement_->changeShowSelection();
}
void AppDelegate::changeDisplayedVideos() {
    arrangement_->changeDisplayedVideos();
}

void AppDelegate::sortPopUpMenuItemSelected(QAction* item) {
    arrangement_->sortPopUpMenuItemSelected(item->property("tag").toInt());
}

// The pane is switched to the new day before the title is refreshed, and the player is emptied
// because its video came from the earlier choice.
void AppDelegate::selectedDateChanged() {
    printDiagnostic(
        QStringLiteral("observeValueForKeyPath calendarView.currentCalendarView.currentlySelectedDate "
                       "ofObject: AppDelegate change: new = ") +
        daySelection().currentlySelectedDate().toString(Qt::ISODate) + QStringLiteral(" context: none"));
    printDiagnostic(QStringLiteral("currentlySelectedDate"));
    ui_->calendarView->setFocus();
    arrangement_->showSelectedDay();
    ui_->calendarView->refreshTitle();
    // Also resets the scrubber's marked ranges.
    playback_->unloadVideo();
}

void AppDelegate::weeksInMonthChanged() {
    printDiagnostic(QStringLiteral("observeValueForKeyPath calendarView.currentCalendarView.weeksInMonth "
                                   "ofObject: AppDelegate change: new = ") +
                    QString::number(daySelection().weeksInMonth()) + QStringLiteral(" context: none"));
    arrangement_->computeDayCounts();
}

// Besides the table's signal, the file and export commands call this through their callbacks to
// bring the player in line with the selection.
void AppDelegate::tableViewSelectionDidChange() {
    const auto selected = ui_->tableView->selectedRows();
    if (selected.size() == 1) {
        // The row must be set first, as changePlayingVideo is not told which video to load.
        // showMapPopover reads the same field.
        playback_->currentRow = selected.front();
        playback_->changePlayingVideo(Camera::all, true);
    } else {
        playback_->unloadVideo();
    }
    validateMenus();
}

// ---- File commands and the map ----

void AppDelegate::flagSelected() {
    fileCommands_->flagSelected();
}
void AppDelegate::deleteSelected() {
    fileCommands_->deleteSelected();
}
void AppDelegate::showInFinderWithSender() {
    fileCommands_->showInFinder();
}

void AppDelegate::showMapPopover() {
    mapPopover_->showMapPopover(int(ui_->tableView->selectedRowNumbers().size()), playback_->currentRow,
                                ui_->mapButton);
}

// ---- Help, updates, playback menu ----

void AppDelegate::checkForUpdates() {
    // The updater of this build is the release page.
    services_.openUrl(QUrl(QString::fromUtf8(buildSettings::releasesUrl)));
    printDiagnostic(QStringLiteral("check for updates"));
}

void AppDelegate::showHelp() {
    services_.openUrl(QUrl(QString::fromUtf8(buildSettings::helpUrl)));
}

void AppDelegate::rateKilnor() {
    // Stored before the page opens, so the value is kept whether or not a browser comes up.
    settings::setValue(QStringLiteral("Feedback"), 2);
    services_.openUrl(QUrl(QString::fromUtf8(buildSettings::reviewUrl)));
}

void AppDelegate::reportAnIssue() {
    services_.openUrl(QUrl(QString::fromUtf8(buildSettings::supportUrl)));
}

AboutDialog* AppDelegate::aboutDialog() const {
    return aboutDialog_;
}

void AppDelegate::showAbout() {
    // aboutDialog_ is a QPointer and turns null when closing deletes the dialog. A second call
    // while it is open raises the same window; a call after closing builds a new one.
    if (!aboutDialog_) {
        aboutDialog_ = new AboutDialog(window_.get(), services_.openUrl);
        aboutDialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    aboutDialog_->show();
    aboutDialog_->raise();
    aboutDialog_->activateWindow();
}

void AppDelegate::menuActionSetRate(QAction* item) {
    const int tag = item->property("tag").toInt();
    // Tag 2000 is the pause item and shares this handler; tags 2001 to 2010 stand for the rates 1
    // to 10, so 2004 gives 4 and the label "4.0".
    if (tag == 2000) {
        playback_->setPaused(!playback_->paused());
        return;
    }
    const int rate = tag - 2000;
    {
        // With the signal let through, setRate would apply the rate a second time. Relying on the
        // signal alone would not do either, as a slider already at this value sends none.
        const QSignalBlocker blocker(ui_->playbackRate);
        ui_->playbackRate->setValue(rate);
    }
    ui_->rateLabel->setText(QString::number(double(rate), 'f', 1));
    playback_->applyPlaybackRate(float(rate));
}

void AppDelegate::setRate(int value) {
    ui_->rateLabel->setText(QString::number(double(value), 'f', 1));
    playback_->applyPlaybackRate(float(value));
}

void AppDelegate::togglePlayerControlsVisibility() {
    // The stored setting is what gets flipped. The button must follow it, because menuState reads
    // the button and not the setting.
    const bool alwaysVisible = !settings::playerControlsAlwaysVisible();
    settings::setValue(QStringLiteral("PlayerControlsAlwaysVisible"), alwaysVisible);
    ui_->playerControlsAlwaysVisibleButton->setChecked(alwaysVisible);
}

MenuState AppDelegate::menuState() const {
    // The values are matched to MenuState's fields by position, so a change of order there has to
    // be repeated here.
    return {int(ui_->tableView->selectedRowNumbers().size()), playback_->paused(),
            playback_->hasSentryEventTime(), ui_->playerControlsAlwaysVisibleButton->isChecked()};
}

void AppDelegate::validateMenus() {
    // Taken once before the loop, so that all items are judged by the same state.
    const MenuState state = menuState();
    // Actions are looked up afresh on each call, which is how the update item added at launch is
    // included.
    for (QAction* item : window_->findChildren<QAction*>()) {
        const QVariant tag = item->property("tag");
        if (!tag.isValid())
            continue;
        const MenuItemValidation validation = validateMenuItem(tag.toInt(), state);
        item->setEnabled(validation.enabled);
        // Without a title in the result the item keeps its present text.
        if (validation.title)
            item->setText(*validation.title);
    }
    // Has to follow the loop, whose setEnabled would overrule a state set earlier on a tagged
    // action.
    exportCommands_->restrictToLoadedVideo();
}

// The result tells the window whether the key was used; false means it has no action here and
// nothing was changed.
bool AppDelegate::windowKeyDown(int keyCode) {
    const auto action = windowKeyAction(keyCode);
    if (!action)
        return false;
    switch (*action) {
    case WindowKeyAction::togglePaused:
        playback_->setPaused(!playback_->paused());
        break;
    case WindowKeyAction::stepBackward:
        // Playback is paused before the step, so the players do not run on from the new position.
        playback_->setPaused(true);
        playback_->stepAllPlayers(-1);
        break;
    case WindowKeyAction::stepForward:
        playback_->setPaused(true);
        playback_->stepAllPlayers(1);
        break;
    }
    return true;
}

} // namespace camdeck
