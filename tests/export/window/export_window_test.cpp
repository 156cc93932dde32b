// SPDX-License-Identifier: GPL-3.0-or-later
// The export and re-encode commands of the real window on the offscreen platform: their menu items,
// the save panel and its size pop-up, the progress sheets, and exports and in-place re-encodings run
// from the window on generated footage, checked by ffprobe.
#include "../../shell/WindowFixture.h"
#include "../../transcoding/FootageFixture.h"
#include "export/ExportQueue.h"
#include "media/ExportPreset.h"
#include "media/ExportSession.h"
#include "playback/ScrubberView.h"
#include "shell/ExportCommands.h"
#include "shell/ExportSheets.h"
#include "shell/ExportsPanel.h"
#include "shell/TranscodeSheets.h"
#include "shell/WindowPlaybackSession.h"
#include "transcoding/BatchJournal.h"
#include "transcoding/FolderSwitch.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

namespace camdeck {
namespace {

using testing::WindowTest;

// Drives exports and re-encodings through the window's own menu items, panels and buttons, then
// judges them by what is left on disk. A test usually launches on a footage folder, loads a video
// with playFirst, sets a signal spy, starts the work and waits for exportEnded or batchEnded
// before it looks at files. Tests that alter footage make their own event under ownRoot_, while
// the others read the shared folder. Movies go to outDir_, so its listing shows what an export
// left behind. The spy has to exist before the work starts, since it records just the signals sent
// after it was made.
class ExportWindowTest : public WindowTest {
protected:
    // The window on `folder`, every video listed.
    Application& launchOn(const QString& folder) {
        // Written before launch() so that the value is already in place when the application
        // starts and fills its list.
        setSetting(platform::Setting::showVideos, 2);
        Application& app = launch();
        app.loadFolder(folder);
        return app;
    }
    // Selects the first listed video of `type` and waits until the player holds it.
    void playFirst(const QString& type) {
        const auto& rows = shownRows();
        for (int row = 0; row < int(rows.size()); ++row) {
            if (rows[std::size_t(row)]->type == type) {
                selectRows({row});
                // Loading goes on after the selection returns, hence the wait. A failed ASSERT
                // leaves this helper alone and the calling test runs on, so later failures in a
                // test may merely follow from a video that did not load here.
                ASSERT_TRUE(QTest::qWaitFor([this] { return commands().videoLoaded(); }, 60000));
                return;
            }
        }
        // Reached only when no listed row has this type, because the loop returns at the first
        // match.
        FAIL() << "no " << type.toStdString();
    }
    ExportCommands& commands() { return application().exportCommands(); }
    ExportSheets& exportSheets() { return commands().exportSheets(); }
    TranscodeSheets& transcodeSheets() { return commands().transcodeSheets(); }

    // Opens the save panel from the menu item and saves at `path` with the size `preset`.
    void exportFromMenu(const QString& path, const QString& preset) {
        application().ui().actionExport->trigger();
        QFileDialog* panel = exportSheets().savePanel();
        ASSERT_TRUE(panel->isVisible());
        QComboBox* sizes = exportSheets().exportSizePopUp();
        // findData() gives -1 for a name that is not offered, and setCurrentIndex(-1) clears the
        // selection, so preset must be one of the names in the pop-up's item data.
        sizes->setCurrentIndex(sizes->findData(preset));
        panel->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog, which is why the cast is
        // needed. The call is virtual, so the file dialog's own accept(), with its checks of the
        // chosen name, still runs.
        static_cast<QDialog*>(panel)->accept(); // what the Save button does
    }

    // Sessions of the window's export whose first `failures` fail, as with a size nobody can encode.
    void failFirstExports(int failures) {
        exportSheets().controller().setSessionFactory(
            [this, failures](media::Composition composition, std::string preset) {
                // The counter goes up for every session, failing or not. With failures = 1 the
                // first call compares 0 < 1 and gets a preset that does not exist, and the second
                // compares 1 < 1 and gets the one asked for. Tests read sessionsMade_ afterwards
                // to learn how many attempts were made.
                const bool fail = sessionsMade_++ < failures;
                return std::make_shared<media::ExportSession>(std::move(composition),
                                                              fail ? "no such preset" : preset);
            });
    }

    // An event of one second on four cameras in a folder of its own (these tests change it).
    QString makeOwnEvent() {
        // The event lies in TeslaCam/SavedClips below ownRoot_, so tests open ownRoot_/TeslaCam
        // and find it as a saved clip. The returned path is the event's folder, whose camera files
        // are named stamp, hyphen, camera.
        return testing::makeEvent(ownRoot_.filePath("TeslaCam/SavedClips"), stamp_, 1, testing::fourCameras);
    }

    // The window's shown message of this name (the last one opened).
    QMessageBox* message(const QString& name) {
        // Boxes that were closed can still be children of the window, so hidden ones are passed
        // over. The result is null when no box of that name is visible, and tests use that to
        // check that no message came up.
        QMessageBox* found = nullptr;
        for (QMessageBox* box : application().window()->findChildren<QMessageBox*>(name))
            if (box->isVisible())
                found = box;
        return found;
    }
    // Compares the whole label and returns null when none matches, so text has to be exactly what
    // the button reports.
    QAbstractButton* button(QMessageBox* box, const QString& text) {
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == text)
                return candidate;
        return nullptr;
    }
    // Hidden files are listed too, so that a partial movie left under a dot name also breaks the
    // checks that expect an empty folder.
    QStringList outFiles() { return QDir(outDir_.path()).entryList(QDir::Files | QDir::Hidden); }

    // Kept apart from the footage, so that everything found in it was put there by an export or by
    // the test itself.
    QTemporaryDir outDir_;
    // Holds footage that a test may move, overwrite or damage without touching the folder other
    // tests read.
    QTemporaryDir ownRoot_;
    // Names the event's folder and also begins the names of its camera files, as in stamp_ +
    // "-front.mp4".
    const QString stamp_ = "2021-05-01_12-34-56";
    // Counts only once failFirstExports() has installed its factory, and stays 0 in tests that do
    // not call it.
    int sessionsMade_ = 0;
};

// The commands follow what the player holds, not what the list shows: they are off with a filled
// list and nothing loaded, on with one loaded video, and off again when the selection grows to
// two.
TEST_F(ExportWindowTest, ExportAndReEncodeAreDisabledWhileNoVideoIsLoaded) {
    Application& app = launchOn(sharedFolder().teslaCam);
    QAction* exportItem = app.ui().actionExport;
    QAction* transcodeItem = app.ui().actionTranscode;
    EXPECT_FALSE(exportItem->isEnabled());
    EXPECT_FALSE(transcodeItem->isEnabled());

    playFirst("Saved Clips");
    EXPECT_TRUE(exportItem->isEnabled());
    EXPECT_TRUE(transcodeItem->isEnabled());

    // Two selected videos unload the player: neither command has a video to work on.
    selectRows({0, 1});
    // Unloading is waited for like loading, since checking the menu items right after the
    // selection could still find them in their old state.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !commands().videoLoaded(); }, 5000));
    EXPECT_FALSE(exportItem->isEnabled());
    EXPECT_FALSE(transcodeItem->isEnabled());
    // A disabled item triggered anyway (a stale shortcut) opens nothing.
    exportItem->trigger();
    EXPECT_FALSE(exportSheets().savePanel()->isVisible());
}

TEST_F(ExportWindowTest, TheSavePanelOffersMp4AndThePresetsWithTheDefaultSelected) {
    setSetting(platform::Setting::defaultExportLocation, outDir_.path());
    Application& app = launchOn(sharedFolder().teslaCam);
    playFirst("Saved Clips");
    app.ui().actionExport->trigger();

    QFileDialog* panel = exportSheets().savePanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->windowTitle(), "Export Video");
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(panel->nameFilters(), QStringList{"MPEG-4 movie (*.mp4)"});
    // Both sides are resolved to canonical paths because a temporary folder can be reached through
    // a symbolic link, and the plain strings would then differ for the same folder.
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(outDir_.path()).canonicalPath());
    // The video's stamp is the suggested name.
    ASSERT_EQ(panel->selectedFiles().size(), 1);
    // The row's url is the path of the video, so its last part, followed by .mp4, is the name
    // expected in the panel.
    EXPECT_EQ(QFileInfo(panel->selectedFiles().front()).fileName(),
              QFileInfo(app.playbackSession().currentRow->url).fileName() + ".mp4");

    QComboBox* sizes = exportSheets().exportSizePopUp();
    // The pop-up has to be a widget inside the panel itself, which works with Qt's own file dialog
    // but not with a native one.
    EXPECT_TRUE(panel->isAncestorOf(sizes));
    EXPECT_TRUE(sizes->isVisible());
    std::vector<std::string> offered;
    for (int i = 0; i < sizes->count(); ++i)
        offered.push_back(sizes->itemData(i).toString().toStdString());
    // Compares the item data, which holds the preset names, and not the visible labels. The order
    // counts as well, so a preset added or moved in the media code has to show up here in the same
    // place.
    EXPECT_EQ(offered, media::exportPresetNames());
    EXPECT_EQ(exportSheets().selectedPresetName().toStdString(), media::defaultExportPresetName);

    // Every frame for a new user; the choice is kept, in the command line's words.
    QComboBox* rates = exportSheets().frameRatePopUp();
    EXPECT_TRUE(panel->isAncestorOf(rates));
    EXPECT_EQ(rates->currentData().toString(), "source");
    rates->setCurrentIndex(rates->findData("30"));
    // The choice is stored as soon as the pop-up changes: the panel has not been accepted at this
    // point and is rejected right after.
    EXPECT_EQ(platform::Settings().value(platform::Setting::exportFrameRate).toString(), "30");

    panel->reject(); // nothing else happens
    EXPECT_FALSE(exportSheets().exportProgressSheet()->isVisible());
    EXPECT_FALSE(exportSheets().controller().exportingTo().has_value());
}

TEST_F(ExportWindowTest, TheFirstSavePanelOpensInTheVideosFolder) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The environment belongs to the whole process, so it is put back on every way out, a failed
    // ASSERT included. Otherwise later tests would run with a HOME that points to a deleted
    // folder.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        // qgetenv() returns an empty array for an unset variable too. Such a variable stays unset,
        // which is not the same as setting it to nothing.
        if (!oldConfig.isEmpty())
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME"); // no user-dirs.dirs: the Videos folder is $HOME/Videos
    // canonicalPath() is empty for a folder that does not exist, so without this folder the
    // comparison below could hold for two missing folders.
    ASSERT_TRUE(QDir(home.path()).mkdir("Videos"));
    // Launched after the environment is changed, so that the application sees the temporary home
    // from its start.
    Application& app = launchOn(sharedFolder().teslaCam);
    playFirst("Saved Clips");
    app.ui().actionExport->trigger();
    QFileDialog* panel = exportSheets().savePanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(home.filePath("Videos")).canonicalPath());
    panel->reject();
}

// Recent Clips 12:00 and 12:01 (a second each) and a Saved event holding a copy of 12:01: selected
// together, or as their day in the calendar, they make one movie of two seconds.
TEST_F(ExportWindowTest, SeveralVideosOrADayAreExportedAsOneMovieEachMinuteOnce) {
    footage::TreeRecipe tree;
    tree.root = ownRoot_.path();
    tree.width = 64;
    tree.height = 48;
    tree.framesPerSecond = 10;
    footage::RecordingRecipe recent;
    recent.start = testing::stampTime("2021-05-01_12-00-00");
    recent.minutes = 2;
    // Each file of a "minute" holds just one second of pictures, which keeps encoding short. Two
    // minutes therefore make a movie of two seconds.
    recent.minuteSeconds = recent.lastMinuteSeconds = 1;
    tree.recent.push_back(recent);
    footage::EventRecipe saved;
    saved.recording = recent;
    // 60 seconds after 12:00 is 12:01, so the event covers the same minute as the second file of
    // the recent clips. There are three recorded minutes on disk but only two different ones.
    saved.recording.start = recent.start.addSecs(60);
    saved.recording.minutes = 1;
    tree.events.push_back(saved);
    const footage::TreeResult made = footage::buildTeslaCamTree(tree);
    ASSERT_TRUE(made.ok) << made.error.toStdString();

    Application& app = launchOn(made.teslaCam);
    ASSERT_EQ(shownRows().size(), 2u);
    EXPECT_FALSE(app.ui().actionExportSelected->isEnabled());
    EXPECT_FALSE(app.ui().actionExportDay->isEnabled()); // every video is listed, no day
    selectRows({0, 1});
    ASSERT_TRUE(app.ui().actionExportSelected->isEnabled());
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    app.ui().actionExportSelected->trigger();
    QFileDialog* panel = exportSheets().savePanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowTitle().contains("as One Movie")) << panel->windowTitle().toStdString();
    ASSERT_EQ(panel->selectedFiles().size(), 1);
    // The name runs from the first minute, 12:00, to 12:02, one minute past the last start at
    // 12:01, although the files themselves last a second each.
    EXPECT_EQ(QFileInfo(panel->selectedFiles().front()).fileName(), "2021-05-01_12-00 to 12-02.mp4");
    QComboBox* sizes = exportSheets().exportSizePopUp();
    sizes->setCurrentIndex(sizes->findData("1280x960"));
    const QString path = outDir_.filePath("lunch.mp4");
    panel->selectFile(path);
    static_cast<QDialog*>(panel)->accept();
    ASSERT_TRUE(ended.wait(300000));
    EXPECT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::completed);
    const testing::ProbedVideo movie = testing::probe(path);
    EXPECT_NEAR(movie.duration, 2.0, 0.001);
    // Two seconds at 10 frames a second give 20 frames. If the copy of 12:01 were taken as well,
    // there would be 30.
    EXPECT_EQ(movie.frames, 20);

    // The same two videos as their day in the calendar.
    app.ui().showSegmentedControl->clickSegment(0);
    // The day's command becomes available some time after the switch to the calendar, so it is
    // waited for before it is triggered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.ui().actionExportDay->isEnabled(); }, 5000));
    app.ui().actionExportDay->trigger();
    ASSERT_TRUE(panel->isVisible());
    // The same suggested name shows that the day covers the same span as the two selected rows.
    // The panel is one reused object, so the pointer from the first export is still good.
    EXPECT_EQ(QFileInfo(panel->selectedFiles().front()).fileName(), "2021-05-01_12-00 to 12-02.mp4");
    panel->reject();
}

TEST_F(ExportWindowTest, ChosenNamesAlwaysEndInMp4) {
    EXPECT_EQ(ExportSheets::exportPathForChoice("/out/trip.mp4"), "/out/trip.mp4");
    EXPECT_EQ(ExportSheets::exportPathForChoice("/out/trip.MP4"), "/out/trip.MP4");
    EXPECT_EQ(ExportSheets::exportPathForChoice("/out/trip.mov"), "/out/trip.mov.mp4");
    EXPECT_EQ(ExportSheets::exportPathForChoice("/out/trip"), "/out/trip.mp4");
}

TEST_F(ExportWindowTest, ANameWithAnotherTypeNeverReplacesAnExistingMovieUnasked) {
    launchOn(sharedFolder().teslaCam);
    playFirst("Saved Clips");
    // This is the name that the choice trip.mov turns into. The panel itself sees no conflict,
    // because a file called trip.mov does not exist, so the clash shows only after the ending has
    // been added.
    const QString existing = outDir_.filePath("trip.mov.mp4");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("an earlier export");
    file.close();

    exportFromMenu(outDir_.filePath("trip.mov"), "1280x960");
    // The panel is back with the real name, so that its own question about replacing applies.
    QFileDialog* panel = exportSheets().savePanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->selectedFiles(), QStringList{existing});
    EXPECT_FALSE(exportSheets().exportProgressSheet()->isVisible());
    // The size is checked because opening the file for writing would already have emptied it, even
    // if no export had followed.
    EXPECT_EQ(QFileInfo(existing).size(), qint64(strlen("an earlier export")));
    panel->reject();
}

TEST_F(ExportWindowTest, AnExportFromTheWindowRunsToAFileOfThePresetsSize) {
    launchOn(sharedFolder().teslaCam);
    playFirst("Saved Clips");
    // Made before the export is started. The signal of a fast export could otherwise be sent
    // before anything listens, and the wait would run into its time limit.
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    const QString path = outDir_.filePath("trip.mp4");
    exportFromMenu(path, "1280x960");

    QDialog* sheet = exportSheets().exportProgressSheet();
    EXPECT_TRUE(sheet->isVisible());
    // The window stays usable: more exports can be asked for while this one runs.
    EXPECT_EQ(sheet->windowModality(), Qt::NonModal);
    EXPECT_EQ(exportSheets().exportStatusLabel()->text(), "Exporting trip.mp4...");
    // Starting an export pauses playback of the loaded video.
    EXPECT_TRUE(application().playbackSession().paused());

    ASSERT_TRUE(ended.wait(300000));
    // The first front() is the first signal recorded and the second its first argument, the
    // outcome. The signal also carries a text at index 1, which the test of failure details reads.
    EXPECT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::completed);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(exportSheets().controller().progressTimerActive());
    // The folder, not the file, is remembered for the next panel.
    EXPECT_EQ(platform::Settings().defaultExportLocation(), QFileInfo(path).absolutePath());

    const testing::ProbedVideo movie = testing::probe(path);
    ASSERT_TRUE(movie.ok);
    EXPECT_EQ(movie.width, 1280);
    EXPECT_EQ(movie.height, 960);
    EXPECT_EQ(movie.frameRate, "10/1"); // every frame, as the shared footage is recorded
}

TEST_F(ExportWindowTest, TheScrubbersSelectedRangesAreWhatIsExported) {
    Application& app = launchOn(sharedFolder().teslaCam);
    // A saved clip of the shared footage would not do here, because the marks below go up to 40.5
    // seconds. The recent clips last a minute and a second.
    playFirst("Recent Clips");
    auto& playback = app.playbackSession();
    ScrubberView* scrubber = playback.playbackWindow()->views().scrubberView;
    // The marks are positions on the scrubber's time axis, so its duration has to be known before
    // they are set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrubber->duration().has_value(); }, 60000));
    // Two marks close one range, so these four make 10 to 11 and 40 to 40.5. Together that is 1 +
    // 0.5 = 1.5 seconds, or 15 frames at 10 a second.
    scrubber->markSelectionPoint(false, 10.0);
    scrubber->markSelectionPoint(false, 11.0);
    scrubber->markSelectionPoint(false, 40.0);
    scrubber->markSelectionPoint(false, 40.5);
    ASSERT_EQ(scrubber->selectedRanges().size(), 2u);
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    const QString path = outDir_.filePath("ranges.mp4");
    exportFromMenu(path, "1280x960");
    ASSERT_TRUE(ended.wait(300000));
    ASSERT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::completed);

    const testing::ProbedVideo movie = testing::probe(path);
    ASSERT_TRUE(movie.ok);
    EXPECT_NEAR(movie.duration, 1.5, 0.1);        // the two ranges back to back
    EXPECT_NEAR(double(movie.frames), 15.0, 1.0); // every frame, 10 a second as the footage is recorded
}

TEST_F(ExportWindowTest, ACameraZoomedInThePlayerIsExportedAlone) {
    Application& app = launchOn(sharedFolder().teslaCam);
    playFirst("Saved Clips");
    auto& playback = app.playbackSession();
    PlayerArea& area = playback.playbackWindow()->area();
    area.clickInPlayerView(area.views().playerViews.at(Camera::left), true);
    // Asserted before the export starts, because without the zoom the movie would hold all cameras
    // and the checks below would fail for a reason that has nothing to do with exporting.
    ASSERT_EQ(playback.session().currentlyPlayingVideo(), Camera::left);
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    exportFromMenu(outDir_.filePath("left.mp4"), "1280x960");
    ASSERT_TRUE(ended.wait(300000));
    ASSERT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::completed);

    // The controller still holds its exporter after the export has ended, so the composition that
    // was encoded can be examined. A single track whose source is the left repeater's file shows
    // that no other camera was taken in.
    const auto& tracks = exportSheets().controller().exporter()->asset().tracks();
    ASSERT_EQ(tracks.size(), 1u);
    ASSERT_FALSE(tracks.front().segments().empty());
    EXPECT_TRUE(
        QString::fromStdString(tracks.front().segments().front().sourcePath).endsWith("-left_repeater.mp4"));
}

TEST_F(ExportWindowTest, CancelClosesTheSheetAndLeavesNoFile) {
    launchOn(sharedFolder().teslaCam);
    playFirst("Recent Clips"); // a minute and a second: long enough to be stopped midway
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    const QString path = outDir_.filePath("stopped.mp4");
    // The large size makes the encoding last longer, which leaves time to cancel it.
    exportFromMenu(path, "2560x1920");
    ASSERT_TRUE(QTest::qWaitFor([this] { return exportSheets().exportProgressBar()->value() > 0; }, 30000));
    // If the export had already ended, the click below would cancel nothing and the test would
    // prove nothing.
    ASSERT_TRUE(ended.isEmpty());

    QTest::mouseClick(exportSheets().exportProgressSheet()->findChild<QAbstractButton*>("cancelExportButton"),
                      Qt::LeftButton);
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_FALSE(exportSheets().exportProgressSheet()->isVisible());
    EXPECT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::cancelled);
    EXPECT_FALSE(exportSheets().controller().progressTimerActive());
    EXPECT_FALSE(QFileInfo::exists(path));
    // The folder has to be empty, hidden files included, so a partial file under another name than
    // the destination counts as a failure too.
    EXPECT_TRUE(QDir(outDir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// No spy is used here: the object that sends exportEnded is destroyed along with the window, so
// the folder on disk is what can be checked. The export has to be under way first, hence the wait
// for progress above zero.
TEST_F(ExportWindowTest, ClosingTheWindowDuringAnExportStopsItCleanly) {
    launchOn(sharedFolder().teslaCam);
    playFirst("Recent Clips");
    const QString path = outDir_.filePath("closed.mp4");
    exportFromMenu(path, "2560x1920");
    ASSERT_TRUE(QTest::qWaitFor([this] { return exportSheets().exportProgressBar()->value() > 0; }, 30000));

    app_.reset();     // the window, its sheets and the export's session go together
    QTest::qWait(50); // a completion still on its way finds nothing to reach
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(ExportWindowTest, AFailedExportIsReEncodedAndExportedAgainWithTheSiblingsDeletedAfter) {
    const QString event = makeOwnEvent();
    // Taken before the launch, so that the comparison at the end covers everything the application
    // does to the event, including files it adds beside the recordings.
    const auto recorded = testing::checksums(event);
    launchOn(ownRoot_.filePath("TeslaCam"));
    playFirst("Saved Clips");
    // The factory is set on the running application's controller, so this has to follow the launch
    // and come before the export.
    failFirstExports(1);
    QSignalSpy exportsEnded(&exportSheets(), &ExportSheets::exportEnded);
    QSignalSpy batchesEnded(&transcodeSheets(), &TranscodeSheets::batchEnded);
    bool reEncodingShown = false;
    // The re-encoding sheet opens and closes during the one long wait below, and by then it is
    // hidden again. Its finished signal is what proves that it was open.
    QObject::connect(transcodeSheets().transcodeProgressSheet(), &QDialog::finished,
                     [&] { reEncodingShown = true; });
    const QString path = outDir_.filePath("again.mp4");
    exportFromMenu(path, "1280x960");

    ASSERT_TRUE(exportsEnded.wait(300000));
    EXPECT_EQ(exportsEnded.front().front().value<ExportOutcome>(), ExportOutcome::completed);
    ASSERT_EQ(batchesEnded.size(), 1);
    const auto batch = batchesEnded.front().front().value<TranscodeBatchResult>();
    EXPECT_TRUE(batch.forExport);
    // One minute from four cameras gives four files, and each is a job of its own.
    EXPECT_EQ(batch.totalJobs, 4);
    EXPECT_TRUE(reEncodingShown);
    EXPECT_FALSE(transcodeSheets().transcodeProgressSheet()->isVisible());
    EXPECT_FALSE(exportSheets().exportProgressSheet()->isVisible());
    // One session for the attempt that fails and one for the repeat on the re-encoded files.
    EXPECT_EQ(sessionsMade_, 2);

    const testing::ProbedVideo movie = testing::probe(path);
    ASSERT_TRUE(movie.ok);
    EXPECT_EQ(movie.width, 1280);
    EXPECT_EQ(movie.height, 960);
    EXPECT_EQ(testing::checksums(event), recorded); // the "-transcoded" siblings are gone
}

TEST_F(ExportWindowTest, AnExportThatFailsAgainOnReEncodedFilesIsReportedAsFailed) {
    makeOwnEvent();
    launchOn(ownRoot_.filePath("TeslaCam"));
    playFirst("Saved Clips");
    // Both the first attempt and the repeat get the unknown preset, so re-encoding cannot help and
    // the export has to end as failed instead of going round again.
    failFirstExports(2);
    QSignalSpy exportsEnded(&exportSheets(), &ExportSheets::exportEnded);
    exportFromMenu(outDir_.filePath("never.mp4"), "1280x960");

    ASSERT_TRUE(exportsEnded.wait(300000));
    EXPECT_EQ(exportsEnded.front().front().value<ExportOutcome>(), ExportOutcome::failed);
    EXPECT_EQ(sessionsMade_, 2); // not re-encoded a second time
    EXPECT_FALSE(exportSheets().exportProgressSheet()->isVisible());
    EXPECT_FALSE(transcodeSheets().transcodeProgressSheet()->isVisible());
    QMessageBox* message = application().window()->findChild<QMessageBox*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->windowModality(), Qt::WindowModal);
    EXPECT_EQ(message->text(), "The video could not be exported.");
}

// 2: the save panel refuses a recorded file of the footage as the movie's destination, and says why.
TEST_F(ExportWindowTest, TheSavePanelRefusesARecordedCameraFile) {
    const QString event = makeOwnEvent();
    const auto recorded = testing::checksums(event);
    launchOn(ownRoot_.filePath("TeslaCam"));
    playFirst("Saved Clips");
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    // The panel is opened and dismissed, and the path is then handed over directly. The front file
    // exists, so accepting the panel would first bring up its own question about replacing and
    // hold the test there.
    exportSheets().exportCurrentVideo();
    exportSheets().savePanel()->reject();
    exportSheets().saveFileChosen(event + "/" + stamp_ + "-front.mp4");

    EXPECT_FALSE(exportSheets().exportProgressSheet()->isVisible());
    QMessageBox* message = application().window()->findChild<QMessageBox*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->windowModality(), Qt::WindowModal);
    EXPECT_EQ(message->text(), "The movie cannot be saved there.");
    EXPECT_TRUE(message->informativeText().contains("part of the recorded footage"));
    // Gives an export that was started by mistake time to show itself before the checks that none
    // is running and no signal was sent.
    QTest::qWait(300);
    EXPECT_EQ(ended.size(), 0);
    EXPECT_FALSE(exportSheets().controller().isExporting());
    EXPECT_EQ(testing::checksums(event), recorded);
}

// 6: opening a footage folder finishes or undoes the re-encodings that were interrupted in it, and says
// so in one window-modal message.
TEST_F(ExportWindowTest, OpeningAFolderUndoesAnInterruptedReencodingAndSaysSo) {
    const QString event = makeOwnEvent();
    const auto recorded = testing::checksums(event);
    // What a batch killed halfway leaves: the journal and the recordings moved aside, one file written.
    const InPlaceFolders folders{event, event + "-original"};
    std::vector<TranscodeJobPlan> jobs;
    for (const QString& camera : testing::fourCameras) {
        const QString name = stamp_ + "-" + camera + ".mp4";
        // The source is the recording in the folder it is moved to, and the destination is its old
        // place and name. The source paths do not exist until switchToOriginals() below has run.
        jobs.push_back({folders.originalsFolder + "/" + name, event + "/" + name});
    }
    QString error;
    // The journal is written before the recordings are moved, so that an interruption at any later
    // point finds a record of what was planned.
    ASSERT_TRUE(writeBatchJournal(event, batchJournal(folders, jobs), error));
    ASSERT_TRUE(switchToOriginals(folders));
    // One of the four files is in place and three are missing, which makes this a batch stopped
    // midway. The copy has to follow the switch, because its source lies in the originals folder.
    ASSERT_TRUE(QFile::copy(jobs[0].source, jobs[0].destination));

    launchOn(ownRoot_.filePath("TeslaCam"));
    // The recovery runs on a worker thread; the folder is shown, and the message given, once it ends.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !application().window()->findChildren<QMessageBox*>().isEmpty(); }, 60000));
    // The event matches its state before the batch to the byte. The journal is gone too, since an
    // extra file would make the two sets differ.
    EXPECT_EQ(testing::checksums(event), recorded);
    EXPECT_FALSE(QFileInfo::exists(folders.originalsFolder));
    const QList<QMessageBox*> messages = application().window()->findChildren<QMessageBox*>();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front()->isVisible());
    EXPECT_EQ(messages.front()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(messages.front()->informativeText().contains(event))
        << messages.front()->informativeText().toStdString();
    // The list shows the video with its recordings.
    playFirst("Saved Clips");
}

TEST_F(ExportWindowTest, TheTranscodeWindowsSliderToggleAndCancel) {
    Application& app = launchOn(sharedFolder().teslaCam);
    playFirst("Saved Clips");
    app.ui().actionTranscode->trigger();

    TranscodeSheets& sheets = transcodeSheets();
    QDialog* window = sheets.transcodeWindow();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::WindowModal);
    QSlider* slider = sheets.transcodeQualitySlider();
    QCheckBox* useDefault = sheets.transcodeDefaultToggle();
    // The default at first: 5.0 Mbit/s, slider locked.
    EXPECT_TRUE(useDefault->isChecked());
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FLOAT_EQ(sheets.transcoderQuality(), 5.0f);

    useDefault->click();
    EXPECT_TRUE(slider->isEnabled());
    // The slider counts in steps and not in whole megabits: 8.5 is 8 times the steps per Mbit/s
    // plus 5, which works out at ten steps for each.
    slider->setValue(8 * transcodeSliderStepsPerMbps + 5);
    EXPECT_FLOAT_EQ(sheets.transcoderQuality(), 8.5f);
    EXPECT_EQ(window->findChild<QLabel*>("transcodeQualityLabel")->text(), "8.5 Mbit/s");
    useDefault->click();
    EXPECT_FALSE(slider->isEnabled());
    // The slider was left at 8.5, but with the default ticked the quality comes from the default
    // again.
    EXPECT_FLOAT_EQ(sheets.transcoderQuality(), 5.0f);

    // Cancel ends the window and starts nothing.
    QTest::mouseClick(sheets.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(sheets.transcodeProgressSheet()->isVisible());
    EXPECT_FALSE(sheets.controller().isRunning());
    ASSERT_TRUE(app.playbackSession().currentRow);
    // The "-original" folder is made when recordings are moved aside, so its absence shows that no
    // file was touched.
    EXPECT_FALSE(QFileInfo::exists(app.playbackSession().currentRow->url + "-original"));
}

TEST_F(ExportWindowTest, AnInPlaceReEncodingKeepsTheRecordedFilesInTheOriginalFolder) {
    const QString event = makeOwnEvent();
    const auto recorded = testing::checksums(event);
    ASSERT_EQ(recorded.size(), 6u); // four cameras, event.json, thumb.png

    Application& app = launchOn(ownRoot_.filePath("TeslaCam"));
    playFirst("Saved Clips");
    QSignalSpy ended(&transcodeSheets(), &TranscodeSheets::batchEnded);
    app.ui().actionTranscode->trigger();
    // The default has to be switched off first: while it is ticked the slider is locked and its
    // value does not count.
    transcodeSheets().transcodeDefaultToggle()->click();
    transcodeSheets().transcodeQualitySlider()->setValue(2 * transcodeSliderStepsPerMbps);
    QTest::mouseClick(transcodeSheets().beginButton(), Qt::LeftButton);

    EXPECT_FALSE(transcodeSheets().transcodeWindow()->isVisible());
    EXPECT_TRUE(transcodeSheets().transcodeProgressSheet()->isVisible());
    EXPECT_EQ(transcodeSheets().transcodeProgressSheet()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(transcodeSheets().controller().totalTranscodeCount(), 4);
    ASSERT_TRUE(ended.wait(300000));
    const auto result = ended.front().front().value<TranscodeBatchResult>();
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.failedJobs, 0);
    EXPECT_FALSE(transcodeSheets().transcodeProgressSheet()->isVisible());
    // The bar keeps its last value after the sheet is hidden, so the full count can still be read
    // here.
    EXPECT_EQ(transcodeSheets().transcodeProgressBar()->value(), 100);

    // Every recorded byte is in the "-original" folder; the video's folder holds HEVC under the same names.
    EXPECT_EQ(testing::checksums(event + "-original"), recorded);
    for (const QString& camera : testing::fourCameras) {
        const QString name = stamp_ + "-" + camera + ".mp4";
        const testing::ProbedVideo reencoded = testing::probe(event + "/" + name);
        ASSERT_TRUE(reencoded.ok) << name.toStdString();
        EXPECT_EQ(reencoded.codec, "hevc");
        EXPECT_EQ(reencoded.tag, "hvc1");
        // The pictures keep their recorded width, as only codec and bit rate are meant to change.
        EXPECT_EQ(reencoded.width, 160);
    }
    // The event's description is needed in both folders: it was moved with the originals and has
    // to be there for the re-encoded video too.
    EXPECT_TRUE(QFileInfo::exists(event + "/event.json"));
    // The re-encoded footage is loaded again.
    ASSERT_TRUE(QTest::qWaitFor([this] { return commands().videoLoaded(); }, 60000));
    EXPECT_EQ(app.playbackSession().currentRow->url, event);
}

// 5: an in-place re-encoding with a file that cannot be re-encoded puts everything back, and the
// window says why in a window-modal message.
TEST_F(ExportWindowTest, AnInPlaceReEncodingThatCannotFinishPutsEverythingBackAndSaysWhy) {
    const QString event = makeOwnEvent();
    // A stub of a few hundred bytes that is no MP4, as the car sometimes leaves: its job fails.
    QFile stub(event + "/" + stamp_ + "-back.mp4");
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stub.write(QByteArray(300, 'x'));
    stub.close();
    // Taken after the stub is written, so putting everything back also means bringing back the
    // stub exactly as it was.
    const auto recorded = testing::checksums(event);

    Application& app = launchOn(ownRoot_.filePath("TeslaCam"));
    playFirst("Saved Clips");
    QSignalSpy ended(&transcodeSheets(), &TranscodeSheets::batchEnded);
    app.ui().actionTranscode->trigger();
    QTest::mouseClick(transcodeSheets().beginButton(), Qt::LeftButton);
    ASSERT_TRUE(ended.wait(300000));
    const auto result = ended.front().front().value<TranscodeBatchResult>();
    // The three other files can be re-encoded, yet one failed job is enough to undo the whole
    // batch: the folder ends up with all of its recordings and not with a mixture.
    EXPECT_EQ(result.failedJobs, 1);
    EXPECT_TRUE(result.restored);
    EXPECT_EQ(testing::checksums(event), recorded);
    EXPECT_FALSE(QFileInfo::exists(event + "-original"));
    QMessageBox* message = application().window()->findChild<QMessageBox*>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->windowModality(), Qt::WindowModal);
    EXPECT_EQ(message->text(), "The video could not be re-encoded.");
    EXPECT_TRUE(message->informativeText().contains("1 of 4 camera files could not be re-encoded"))
        << message->informativeText().toStdString();
    // The recorded footage is loaded again.
    ASSERT_TRUE(QTest::qWaitFor([this] { return commands().videoLoaded(); }, 60000));
}

TEST_F(ExportWindowTest, EscapeOnTheReEncodingSheetCancelsAndGivesTheRecordingsTheirFolderBack) {
    const QString event = makeOwnEvent();
    const auto recorded = testing::checksums(event);
    Application& app = launchOn(ownRoot_.filePath("TeslaCam"));
    playFirst("Saved Clips");
    QSignalSpy ended(&transcodeSheets(), &TranscodeSheets::batchEnded);
    app.ui().actionTranscode->trigger();
    QTest::mouseClick(transcodeSheets().beginButton(), Qt::LeftButton);
    QDialog* sheet = transcodeSheets().transcodeProgressSheet();
    ASSERT_TRUE(sheet->isVisible());

    QTest::keyClick(sheet, Qt::Key_Escape);
    // The sheet goes away at once, while the batch ends later. Whether the recordings are back may
    // therefore be checked only after batchEnded has arrived.
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_TRUE(ended.wait(30000));
    const auto result = ended.front().front().value<TranscodeBatchResult>();
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.restored);
    EXPECT_FALSE(QFileInfo::exists(event + "-original"));
    EXPECT_EQ(testing::checksums(event), recorded);
}

TEST_F(ExportWindowTest, AnExportAskedForWhileOneRunsWaitsAndStartsWhenTheFirstEnds) {
    Application& app = launchOn(sharedFolder().teslaCam);
    playFirst("Saved Clips");
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    const QString first = outDir_.filePath("first.mp4");
    const QString second = outDir_.filePath("second.mp4");
    exportFromMenu(first, "1280x960");
    // Asked for with another size on purpose, so that the widths at the end show whether each
    // export kept its own choices.
    exportFromMenu(second, "1920x1080");

    ExportQueue& queue = exportSheets().queue();
    ASSERT_EQ(queue.rowCount(), 2);
    // Row 0 is the running export and the waiting ones follow in the order they were asked for.
    EXPECT_EQ(queue.running()->destination, first);
    EXPECT_EQ(queue.data(queue.index(1)).toString(), "second.mp4 — waiting");
    EXPECT_TRUE(queue.data(queue.index(0)).toString().startsWith("first.mp4 — exporting, "));
    EXPECT_EQ(exportSheets().exportsPanel().queueView()->model(), &queue);
    // While exports wait, nothing may swap the files they will read.
    EXPECT_FALSE(app.ui().actionTranscode->isEnabled());
    EXPECT_TRUE(app.ui().actionShowExports->isEnabled());
    // Escape puts the panel away and cancels nothing; View ▸ Exports brings it back.
    QDialog* panel = exportSheets().exportProgressSheet();
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(queue.rowCount(), 2);
    app.ui().actionShowExports->trigger();
    EXPECT_TRUE(panel->isVisible());

    ASSERT_TRUE(ended.wait(300000));
    EXPECT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::completed);
    EXPECT_TRUE(QFileInfo::exists(first));
    // The second starts once the first has ended, with the choices it was asked with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.running() != nullptr; }, 5000));
    EXPECT_EQ(queue.running()->destination, second);
    EXPECT_EQ(exportSheets().exportStatusLabel()->text(), "Exporting second.mp4...");
    // Counts the signals received instead of waiting for a new one, so it also holds if the second
    // export has already ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 2; }, 300000));
    EXPECT_EQ(ended.back().front().value<ExportOutcome>(), ExportOutcome::completed);
    EXPECT_EQ(testing::probe(first).width, 1280);
    EXPECT_EQ(testing::probe(second).width, 1920);
    EXPECT_EQ(queue.rowCount(), 0);
    EXPECT_FALSE(exportSheets().exportProgressSheet()->isVisible());
    // With the queue empty, no export needs the footage files any more and re-encoding is allowed
    // again. The command to show the exports has nothing left to show.
    EXPECT_TRUE(app.ui().actionTranscode->isEnabled());
    EXPECT_FALSE(app.ui().actionShowExports->isEnabled());
}

TEST_F(ExportWindowTest, AWaitingExportIsRemovedAndTheRunningOneStopsLeavingNoFile) {
    launchOn(sharedFolder().teslaCam);
    playFirst("Recent Clips");
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    const QString running = outDir_.filePath("running.mp4");
    exportFromMenu(running, "2560x1920");
    exportFromMenu(outDir_.filePath("waiting.mp4"), "1280x960");
    // A second export to a file already in the list would only replace the first: refused.
    exportFromMenu(running, "1280x960");
    ASSERT_NE(message(""), nullptr);
    message("")->close();
    ExportQueue& queue = exportSheets().queue();
    // Still two: the refused export was not added, and the running one to the same file was left
    // alone.
    ASSERT_EQ(queue.rowCount(), 2);

    QListView* list = exportSheets().exportsPanel().queueView();
    // Row 1 is the waiting export. Removing it must not disturb row 0, which the check of
    // running() confirms.
    list->setCurrentIndex(queue.index(1));
    QTest::mouseClick(exportSheets().exportsPanel().cancelSelectedButton(), Qt::LeftButton);
    ASSERT_EQ(queue.rowCount(), 1);
    EXPECT_EQ(queue.running()->destination, running);

    ASSERT_TRUE(QTest::qWaitFor([this] { return exportSheets().exportProgressBar()->value() > 0; }, 30000));
    QTest::mouseClick(exportSheets().exportsPanel().cancelButton(), Qt::LeftButton);
    // Read directly after the click: the row stays in the list, marked as stopping, until the
    // session has really ended, and only then does the queue become empty.
    EXPECT_EQ(queue.data(queue.index(0)).toString(), "running.mp4 — stopping…");
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::cancelled);
    QTest::qWait(100); // nothing else starts
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(queue.rowCount(), 0);
    EXPECT_EQ(outFiles(), QStringList());
    // The message about a finished movie belongs to completed exports, so a cancelled one must not
    // bring it up.
    EXPECT_EQ(message("exportFinishedMessage"), nullptr);
}

TEST_F(ExportWindowTest, QuittingWithExportsPendingAsksFirstAndCancelsThemCleanly) {
    Application& app = launchOn(sharedFolder().teslaCam);
    playFirst("Recent Clips");
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    exportFromMenu(outDir_.filePath("one.mp4"), "2560x1920");
    exportFromMenu(outDir_.filePath("two.mp4"), "1280x960");

    app.ui().actionQuit->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return message("quitWithExportsQuestion"); }, 5000));
    QMessageBox* question = message("quitWithExportsQuestion");
    EXPECT_EQ(question->text(), "Quit and cancel 2 exports?");
    EXPECT_EQ(question->windowModality(), Qt::WindowModal);
    ASSERT_NE(question->defaultButton(), nullptr);
    // The default button is the one that refuses, so pressing Enter without reading keeps the
    // exports going.
    EXPECT_EQ(question->buttonRole(question->defaultButton()), QMessageBox::RejectRole);
    QTest::mouseClick(question->defaultButton(), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(quits_, 0);
    // Both exports are still pending and no signal was sent, so declining the question leaves the
    // queue just as it was.
    EXPECT_EQ(exportSheets().pendingCount(), 2);
    EXPECT_TRUE(ended.isEmpty());

    // Closing the window asks the same.
    EXPECT_FALSE(app.window()->close());
    question = message("quitWithExportsQuestion");
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(button(question, "Quit"), Qt::LeftButton);
    // The application is asked to quit as soon as the button is clicked, without waiting for the
    // running export to report that it was cancelled.
    EXPECT_EQ(quits_, 1);
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::cancelled);
    QTest::qWait(100);
    EXPECT_EQ(ended.size(), 1); // the waiting one never starts
    EXPECT_EQ(outFiles(), QStringList());
    EXPECT_TRUE(app.window()->close()); // asked once is enough
}

TEST_F(ExportWindowTest, TheFinishedMessageNamesTheMovieAndPlaysOrShowsIt) {
    launchOn(sharedFolder().teslaCam);
    playFirst("Saved Clips");
    QList<QUrl> played;
    QStringList revealed;
    // These functions record what they are asked to open, so that the test starts no movie player
    // or file manager on the machine it runs on.
    exportSheets().setMovieOpeners({[&](const QUrl& url) {
                                        played << url;
                                        return true;
                                    },
                                    [&](const QString& movie) { revealed << movie; }});
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    const QString path = outDir_.filePath("ready.mp4");
    exportFromMenu(path, "1280x960");
    ASSERT_TRUE(ended.wait(300000));
    ASSERT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::completed);

    QMessageBox* done = message("exportFinishedMessage");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text(), "“ready.mp4” is ready.");
    EXPECT_TRUE(done->informativeText().contains(path));
    QTest::mouseClick(button(done, "Play"), Qt::LeftButton);
    EXPECT_EQ(played, QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_TRUE(revealed.isEmpty());

    // The name already ends in .mp4 and is kept as it is. It differs from the first movie's, so
    // the panel has no reason to ask about replacing.
    exportFromMenu(path + ".2.mp4", "1280x960");
    ASSERT_TRUE(ended.wait(300000));
    done = message("exportFinishedMessage");
    ASSERT_NE(done, nullptr);
    QTest::mouseClick(button(done, "Show in Folder"), Qt::LeftButton);
    EXPECT_EQ(revealed, QStringList{path + ".2.mp4"});
    // Still the one entry from the first movie: showing a movie in its folder does not play it as
    // well.
    EXPECT_EQ(played.size(), 1);
}

// Exports that end while the user is away: one message at a time over the window, not a pile; closing
// it brings up the next one's, Show in Folder and Play still there.
TEST_F(ExportWindowTest, ResultsOfSeveralExportsComeOneAtATime) {
    launchOn(sharedFolder().teslaCam);
    playFirst("Saved Clips");
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    exportFromMenu(outDir_.filePath("one.mp4"), "1280x960");
    exportFromMenu(outDir_.filePath("two.mp4"), "1280x960");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 2; }, 300000));
    // Collects the text of every visible message, whatever its name. Comparing the whole list
    // therefore checks both which message is shown and that no second one is open beside it.
    const auto shown = [this] {
        QStringList texts;
        for (QMessageBox* box : application().window()->findChildren<QMessageBox*>())
            if (box->isVisible())
                texts << box->text();
        return texts;
    };
    EXPECT_EQ(shown(), QStringList{"“one.mp4” is ready."});
    QMessageBox* first = message("exportFinishedMessage");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    first->button(QMessageBox::Close)->click();
    // The next message comes up only after the click has been handled, so the list may be empty
    // for a moment and is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == QStringList{"“two.mp4” is ready."}; }, 5000))
        << shown().join(", ").toStdString();
    QMessageBox* second = message("exportFinishedMessage");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(button(second, "Show in Folder"), nullptr);
    EXPECT_NE(button(second, "Play"), nullptr);
}

TEST_F(ExportWindowTest, AFailedExportSaysWhyAndThatAnEarlierFileWasKept) {
    const QString event = makeOwnEvent();
    const auto recorded = testing::checksums(event);
    launchOn(ownRoot_.filePath("TeslaCam"));
    playFirst("Saved Clips");
    failFirstExports(2); // and again on the re-encoded files
    const QString path = outDir_.filePath("kept.mp4");
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier export");
    earlier.close();
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    // The path is given straight to the sheets because the file exists: the panel would stop to
    // ask about replacing it, which is not what is tested here.
    exportSheets().saveFileChosen(path);
    ASSERT_TRUE(ended.wait(300000));
    ASSERT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::failed);

    QMessageBox* failed = message("");
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->text(), "The video could not be exported.");
    const QString details = failed->informativeText();
    // The reason sent with the signal is also the one shown to the user, so the message and its
    // listeners cannot tell different stories.
    EXPECT_TRUE(details.contains(ended.front().at(1).toString())) << details.toStdString();
    EXPECT_TRUE(details.contains("The recorded footage was not changed.")) << details.toStdString();
    EXPECT_TRUE(details.contains("The file that was already at " + path + " was kept as it was."));
    EXPECT_EQ(QFileInfo(path).size(), qint64(strlen("an earlier export")));
    // The earlier file is the only one in the folder, so neither failed attempt left a partial
    // movie beside it.
    EXPECT_EQ(outFiles(), QStringList{"kept.mp4"});
    // Neither the recordings nor anything made for this export is left changed beside them.
    EXPECT_EQ(testing::checksums(event), recorded);
}

TEST_F(ExportWindowTest, TheSpeedChoiceIsRememberedAndMakesATimelapse) {
    launchOn(sharedFolder().teslaCam);
    playFirst("Recent Clips"); // a minute and a second
    QSpinBox* speed = exportSheets().speedBox();
    EXPECT_TRUE(exportSheets().savePanel()->isAncestorOf(speed));
    EXPECT_EQ(speed->value(), 1); // real time for a new user
    EXPECT_EQ(speed->text(), "Real time");
    EXPECT_EQ(speed->maximum(), 120);
    speed->setValue(10);
    EXPECT_EQ(platform::Settings().value(platform::Setting::exportSpeed).toInt(), 10);
    setSetting(platform::Setting::exportSpeed, 500); // edited into the file: not a speed
    // 500 lies above the maximum of 120, and a stored value out of range is read as 1, real time,
    // and not cut down to 120.
    EXPECT_EQ(platform::Settings().value(platform::Setting::exportSpeed).toInt(), 1);
    speed->setValue(10);

    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    const QString path = outDir_.filePath("fast.mp4");
    exportFromMenu(path, "1280x960");
    ASSERT_TRUE(ended.wait(300000));
    ASSERT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::completed);
    const testing::ProbedVideo movie = testing::probe(path);
    ASSERT_TRUE(movie.ok);
    // 61 seconds at ten times the speed last 61 / 10 = 6.1 seconds.
    EXPECT_NEAR(movie.duration, 6.1, 0.3);
}

TEST_F(ExportWindowTest, CancellingTheReEncodingForAnExportEndsItAndLeavesNoCopies) {
    const QString event = makeOwnEvent();
    // A back camera long enough to be stopped once the three others are re-encoded.
    testing::writeCamera(event + "/" + stamp_ + "-back.mp4", 60);
    // Taken after the long back camera file has been written, so the set describes the event as
    // the application finds it.
    const auto recorded = testing::checksums(event);
    launchOn(ownRoot_.filePath("TeslaCam"));
    playFirst("Saved Clips");
    failFirstExports(1);
    QSignalSpy ended(&exportSheets(), &ExportSheets::exportEnded);
    QSignalSpy batches(&transcodeSheets(), &TranscodeSheets::batchEnded);
    exportSheets().saveFileChosen(outDir_.filePath("never.mp4"));
    QDialog* reEncoding = transcodeSheets().transcodeProgressSheet();
    // Progress above zero shows that the first export has failed and the re-encoding for it is at
    // work. Escape would otherwise come before there is a batch to cancel.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return transcodeSheets().transcodeProgressBar()->value() > 0; }, 60000));
    ASSERT_TRUE(reEncoding->isVisible());
    QTest::keyClick(reEncoding, Qt::Key_Escape);

    ASSERT_TRUE(ended.wait(60000));
    // The user stopped the work, so the export counts as cancelled and not as failed, although its
    // first attempt did fail.
    EXPECT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::cancelled);
    ASSERT_EQ(batches.size(), 1);
    EXPECT_TRUE(batches.front().front().value<TranscodeBatchResult>().cancelled);
    EXPECT_EQ(exportSheets().pendingCount(), 0);
    EXPECT_FALSE(exportSheets().exportProgressSheet()->isVisible());
    EXPECT_EQ(sessionsMade_, 1);                    // not exported again
    EXPECT_EQ(testing::checksums(event), recorded); // and no "-transcoded" copy beside them
    EXPECT_EQ(outFiles(), QStringList());
}

TEST_F(ExportWindowTest, FailureDetailsSayWhatIsLeft) {
    const struct {
        QString error;
        // Says whether a file was at the destination before the export, and so decides the last
        // sentence: the earlier file was kept, or no movie was left.
        bool earlier;
        QString expected;
    } cases[] = {
        {"the encoder failed", false,
         "the encoder failed\nThe recorded footage was not changed.\nNo movie was left at /out/a.mp4."},
        {"", true,
         "The recorded footage was not changed.\nThe file that was already at /out/a.mp4 was kept as it "
         "was."},
        // A file name from the drive in the error is shown with its control characters escaped.
        {QString("cannot read evil\x1b]0;x\x07.mp4"), false,
         "cannot read evil\\x1b]0;x\\x07.mp4\nThe recorded footage was not changed.\nNo movie was left at "
         "/out/a.mp4."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportSheets::failureDetails(c.error, "/out/a.mp4", c.earlier), c.expected);
}

} // namespace
} // namespace camdeck
