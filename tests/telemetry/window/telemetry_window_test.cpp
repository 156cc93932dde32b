// SPDX-License-Identifier: GPL-3.0-or-later
// The telemetry in the window: the overlay, the menu item, the speed graph and the map track.
// With CAMDECK_SHOTS_DIR set, the window and the map are saved there as pictures (and
// CAMDECK_SHOTS_FOLDER names a footage folder to use instead of the small generated one).
#include "WindowFixture.h"
#include "map/MapPopover.h"
#include "map/MapTrackView.h"
#include "playback/MultiCameraSession.h"
#include "playback/ScrubberView.h"
#include "playback/SpeedGraphView.h"
#include "playback/TelemetryOverlay.h"
#include "shell/ExportCommands.h"
#include "shell/ExportSheets.h"
#include "shell/TelemetryPresenter.h"
#include "shell/WindowPlaybackSession.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace camdeck;
using namespace camdeck::testing;

namespace {

// Drives the real window and checks what it shows of a video's telemetry. A test first calls
// launchOnFolder, which starts the application and loads a folder, then play, which selects a
// video by its stamp and waits for the track; after that it reads the overlay, the menu items, the
// speed graph or the map. The helpers reach these through the one running application, so they
// work only after the launch. Changes on screen arrive through the event loop, which is why many
// checks wait for a condition with a time limit. The picture helpers do nothing unless a folder
// for pictures is set.
class TelemetryWindowTest : public WindowTest {
protected:
    Application& launchOnFolder() {
        // Written before the launch, so that the application starts with it and both the drive and
        // the quiet video are listed.
        setSetting(platform::Setting::showVideos, 2); // all videos
        Application& app = launch();
        const QString folder = qEnvironmentVariable("CAMDECK_SHOTS_FOLDER");
        app.loadFolder(folder.isEmpty() ? sharedFolder().teslaCam : folder);
        return app;
    }
    // Gives the index of the first shown row whose path contains the stamp, or -1. It counts in
    // the rows as shown, which is the numbering selectRows is given.
    int rowOf(const QString& stamp) {
        const auto& rows = shownRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->url.contains(stamp))
                return int(i);
        return -1;
    }
    TelemetryPresenter& telemetry() { return *application().telemetry(); }
    MultiCameraSession& session() { return application().playbackSession().session(); }
    // Selects the video and waits for its track.
    void play(const QString& stamp) {
        // Created before the selection, so that signals sent while the row is being selected are
        // counted too. Signals from an earlier play() are not, as each call has a spy of its own.
        QSignalSpy loaded(&telemetry(), &TelemetryPresenter::telemetryLoaded);
        const int row = rowOf(stamp);
        // A stamp that is not listed gives -1 and stops here, before it could be used as a row.
        ASSERT_GE(row, 0) << stamp.toStdString();
        selectRows({row});
        // Waits for the second signal since the selection, not the first. A failed ASSERT leaves
        // only this helper; the test that called it runs on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() >= 2; }, 20000)) << "the track arrives";
    }
    // For the pictures: a moment of the drive with something to see (cruising, signalling left).
    void seekForShot() {
        if (qEnvironmentVariableIsEmpty("CAMDECK_SHOTS_DIR"))
            return;
        session().setPaused(true);
        // At most 36 s, or the middle of a shorter drive: one that ends at 6 s is shown at 3 s.
        // The track must be loaded by then, since its end is read here.
        session().seekAllPlayers(std::min(36.0, telemetry().telemetry()->endSeconds() / 2));
        QTest::qWait(1500);
    }
    void saveShot(QWidget* widget, const char* name) {
        const QString dir = qEnvironmentVariable("CAMDECK_SHOTS_DIR");
        if (!dir.isEmpty())
            widget->grab().save(dir + "/" + name + ".png");
    }
};

const QString driveStamp = QStringLiteral("2024-05-11_12-03-27");
const QString quietStamp = QStringLiteral("2024-05-12_10-21-09");

} // namespace

// Goes through the overlay's life in one run: shown by default, placed and sized, following a
// seek, hidden and shown again, and switched to the other unit. Each part starts from the state
// the one before it left.
TEST_F(TelemetryWindowTest, OverlayFollowsThePlayingVideo) {
    launchOnFolder();
    play(driveStamp);
    ASSERT_TRUE(telemetry().telemetry()->hasTelemetry());
    QAction* item = telemetry().showTelemetryItem();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked()) << "shown unless the user hid it";
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_T));
    TelemetryOverlay* overlay = telemetry().overlay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible(); }, 5000));
    // The values are optional; they must be present once the overlay is visible.
    ASSERT_TRUE(overlay->values());
    // Over the front camera's view.
    const QRect front = application().playerViews().at(Camera::front)->geometry();
    EXPECT_TRUE(front.contains(overlay->geometry())) << "inside the front tile";
    // Legible in the default window: its smallest text at least the window font's size, and never
    // more than a quarter of the tile.
    EXPECT_GE(overlay->layout().smallText, QFontInfo(application().window()->font()).pixelSize());
    // A quarter of the tile's area, not of its width: in a tile of 640 x 480 the panel may cover
    // 76800 square pixels.
    const QRectF panel = overlay->layout().panel;
    EXPECT_LE(panel.width() * panel.height(), front.width() * front.height() / 4.0);

    // The values are those of the moment on screen, also while paused after a seek.
    session().setPaused(true);
    session().seekAllPlayers(0.5);
    // Asked for at the session clock's time, not at 0.5, so the comparison holds for the moment
    // the clock reports after the seek.
    const auto expected = telemetry().telemetry()->valuesAt(session().clock()->time().seconds());
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->values() == expected; }, 2000));
    seekForShot();
    saveShot(application().window(), "overlay");

    // Hidden with the menu item, and remembered.
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, 2000));
    // A new Settings object reads the stored value, which shows that the choice was saved and not
    // just held by the menu item.
    EXPECT_FALSE(platform::Settings().value(platform::Setting::showTelemetry).toBool());
    // Brings the overlay back, which also shows that the item works both ways.
    item->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible(); }, 2000));

    // The unit switches.
    const auto unit = overlay->speedUnit();
    // The test does not assume which unit comes first: it checks that the unit changes and that
    // the stored word fits the new one.
    telemetry().speedInMphItem()->trigger();
    EXPECT_NE(overlay->speedUnit(), unit);
    EXPECT_EQ(platform::Settings().value(platform::Setting::telemetrySpeedUnit).toString(),
              overlay->speedUnit() == telemetry::SpeedUnit::milesPerHour ? "mph" : "kmh");
}

TEST_F(TelemetryWindowTest, AVideoWithoutTelemetryShowsNothingAndGreysTheItem) {
    launchOnFolder();
    // The drive is played first so that there is something to clear: an overlay, graph or track
    // left over from it would be noticed after the switch.
    play(driveStamp);
    ASSERT_TRUE(telemetry().showTelemetryItem()->isEnabled());
    play(quietStamp);
    EXPECT_FALSE(telemetry().telemetry()->hasTelemetry());
    EXPECT_FALSE(telemetry().showTelemetryItem()->isEnabled());
    EXPECT_FALSE(telemetry().overlay()->isVisible());
    EXPECT_FALSE(telemetry().speedGraph()->isVisible());
    EXPECT_FALSE(application().mapPopover()->trackView()->hasTrack());
}

TEST_F(TelemetryWindowTest, SpeedGraphRunsAlongTheScrubber) {
    launchOnFolder();
    play(driveStamp);
    SpeedGraphView* graph = telemetry().speedGraph();
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->isVisible(); }, 2000));
    QWidget* strip = graph->parentWidget();
    EXPECT_EQ(graph->width(), strip->width());
    // QRect's bottom is top + height - 1, so in a strip 60 pixels high the graph must end at 59.
    EXPECT_EQ(graph->geometry().bottom(), strip->height() - 1) << "along the strip's bottom";
    const auto lines = graph->polylines();
    // Without this an empty graph would pass, as the loops below would check nothing.
    ASSERT_FALSE(lines.empty());
    for (const QPolygonF& line : lines)
        for (const QPointF& point : line) {
            // One pixel of slack is allowed at the sides, but none above or below, where the line
            // would leave the graph.
            EXPECT_GE(point.x(), -1);
            EXPECT_LE(point.x(), strip->width() + 1);
            EXPECT_GE(point.y(), 0);
            EXPECT_LE(point.y(), graph->height());
        }
    seekForShot();
    saveShot(strip, "speed-graph");
    saveShot(application().window(), "window-with-graph");
}

TEST_F(TelemetryWindowTest, MapShowsTheTrackAndAClickSeeks) {
    Application& app = launchOnFolder();
    play(driveStamp);
    MapPopover* popover = app.mapPopover();
    MapTrackView* track = popover->trackView();
    // The track is already there before the popover is opened; opening it has only to show it.
    ASSERT_TRUE(track->hasTrack());
    app.showMapPopover();
    ASSERT_TRUE(popover->isVisible());
    EXPECT_TRUE(track->isVisible());
    // The whole track is in view.
    for (const auto& point : track->track())
        EXPECT_TRUE(popover->mapView()->rect().contains(
            popover->mapView()->viewPoint({point.latitude, point.longitude}).toPoint()));
    ASSERT_TRUE(track->markerPoint());

    // A click on the track's last point seeks there.
    session().setPaused(true);
    const auto& last = track->track().back();
    // The point is worked out in the map view's coordinates but clicked on the track view, so the
    // two must share an origin.
    const QPointF at = popover->mapView()->viewPoint({last.latitude, last.longitude});
    QTest::mouseClick(track, Qt::LeftButton, {}, at.toPoint());
    // If no moment is found near the click, -1 stands in for it and the comparison fails, as the
    // clock does not go there.
    EXPECT_NEAR(session().clock()->time().seconds(), track->secondsNear(at).value_or(-1), 0.01);
    // The marker may be missing for a while, so its presence is tested before its distance. Within
    // 12 pixels counts as arrived.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return track->markerPoint() && QLineF(*track->markerPoint(), at).length() < 12; }, 2000))
        << "the marker follows the playback position";
    seekForShot();
    QTest::qWait(100);
    saveShot(popover, "map-track");
    popover->hide();
}

TEST_F(TelemetryWindowTest, TheExportPanelsCheckboxSavesTheTelemetryBesideTheMovie) {
    launchOnFolder();
    play(driveStamp);
    ExportSheets& sheets = application().exportCommands().exportSheets();
    ASSERT_TRUE(sheets.telemetryFileCheckbox());
    // Ticking the box is enough to store the setting; no export has to be run for it.
    sheets.telemetryFileCheckbox()->setChecked(true);
    EXPECT_TRUE(platform::Settings().value(platform::Setting::exportTelemetryFile).toBool()) << "remembered";
    QTemporaryDir dir;
    QSignalSpy ended(&sheets, &ExportSheets::exportEnded);
    // The path is handed over directly, so the test needs no file dialog. The telemetry file takes
    // its name from it: drive.mp4 gives drive.gpx.
    sheets.saveFileChosen(dir.filePath("drive.mp4"));
    ASSERT_TRUE(ended.wait(300000));
    // The first argument of the first signal is the outcome; a failed or cancelled export would
    // end with the signal too.
    ASSERT_EQ(ended.front().front().value<ExportOutcome>(), ExportOutcome::completed);
    QFile gpx(dir.filePath("drive.gpx"));
    ASSERT_TRUE(gpx.open(QIODevice::ReadOnly)) << "beside the movie";
    const QByteArray track = gpx.readAll();
    EXPECT_TRUE(track.contains("<trkpt lat=\"37.7"));
    // The movie's pictures say which moment they show: 12:03:27 in San Francisco, summer time.
    EXPECT_TRUE(track.contains("<time>2024-05-11T19:03:27.000Z</time>"));
}
