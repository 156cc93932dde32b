// SPDX-License-Identifier: GPL-3.0-or-later
// The map's tile arithmetic and the map view's tiles and pins, with tiles from a fake source.
#include "map/MapPopover.h"
#include "map/MapTrackView.h"
#include "map/MapView.h"
#include "map/TileMath.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

TEST(TileMath, PlacesCoordinatesOnTheWebMercatorGrid) {
    EXPECT_EQ(worldPixel(0, 0, 0), QPointF(128, 128));
    EXPECT_NEAR(worldPixel(0, 180, 1).x(), 512, 1e-9);
    EXPECT_NEAR(worldPixel(85.0511, -180, 2).y(), 0, 0.01);
    EXPECT_NEAR(worldPixel(89.9, 0, 0).y(), 0, 1e-6); // clamped to the map's edge
    // Tile 3 of zoom 2 in x holds longitudes 90 to 180.
    EXPECT_EQ(int(worldPixel(37.5, 120, 2).x()) / tileSize, 3);
}

TEST(TileMath, ChoosesTheZoomThatShowsAKilometre) {
    // 1000 m over 300 pixels needs at least 3.33 m per pixel: zoom 15 gives 3.78 at 37.5 degrees
    // north (zoom 16 would give 1.89); further north the tiles shrink, so one zoom less.
    EXPECT_EQ(zoomForSpan(37.5, 1000, 300), 15);
    EXPECT_EQ(zoomForSpan(60, 1000, 300), 14);
    EXPECT_EQ(zoomForSpan(0, 1e9, 300), 0);
    EXPECT_EQ(zoomForSpan(0, 0, 300), maxTileZoom);
}

TEST(TileMath, CoversTheViewAndWrapsAroundTheWorld) {
    const auto tiles = visibleTiles(0, 179.99, 2, QSize(300, 200));
    std::vector<int> xs;
    for (const auto& tile : tiles)
        if (tile.key.y == 1)
            xs.push_back(tile.key.x);
    EXPECT_EQ(xs, (std::vector<int>{3, 0})); // past 180 degrees comes tile 0 again
    EXPECT_EQ(tileUrl("https://t/{z}/{x}/{y}.png", {5, 7, 9}), "https://t/5/7/9.png");
}

// Serves a plain tile for every request and records what was asked.
class FakeTileFetcher : public TileFetcher {
public:
    void fetch(const TileKey& key, std::function<void(const QImage&)> done) override {
        asked.push_back(key);
        QImage tile(tileSize, tileSize, QImage::Format_RGB32);
        tile.fill(Qt::green);
        done(tile);
    }
    std::vector<TileKey> asked;
};

TEST(MapView, DrawsTheTilesAroundTheRegionAndThePinOnTop) {
    auto fetcher = std::make_shared<FakeTileFetcher>();
    MapView map;
    map.resize(400, 300);
    map.setTileFetcher(fetcher);
    map.setRegion({{37.5, -122.25}, 1000, 1000});
    ASSERT_FALSE(fetcher->asked.empty());
    EXPECT_EQ(fetcher->asked.front().zoom, map.zoom());
    EXPECT_EQ(map.loadedTileCount(), int(fetcher->asked.size()));

    map.addAnnotation(
        std::make_shared<LocationDescription>(Coordinate{37.5, -122.25}, "Springfield", "<b>x</b>"));
    const QImage image = map.grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::green));     // a tile
    EXPECT_NE(image.pixelColor(200, 140), QColor(Qt::green)); // the pin just above the centre
}

// Fails every tile while `offline`, as a network that is down; serves them afterwards.
class FlakyTileFetcher : public FakeTileFetcher {
public:
    void fetch(const TileKey& key, std::function<void(const QImage&)> done) override {
        ++requests;
        if (offline)
            done({});
        else
            FakeTileFetcher::fetch(key, std::move(done));
    }
    bool offline = true;
    int requests = 0;
};

TEST(MapView, AFailedTileIsAskedForAgainAfterABackOff) {
    auto fetcher = std::make_shared<FlakyTileFetcher>();
    MapView map;
    map.resize(400, 300);
    map.setRetryBackoff(std::chrono::milliseconds(20), std::chrono::milliseconds(80));
    map.show();
    map.setRegion({{37.5, -122.25}, 1000, 1000});
    map.setTileFetcher(fetcher);
    const int firstRound = fetcher->requests;
    ASSERT_GT(firstRound, 0);
    EXPECT_EQ(map.loadedTileCount(), 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fetcher->requests >= 3 * firstRound; }, 5000)); // again and again
    fetcher->offline = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.loadedTileCount() == firstRound; }, 5000));
    const int settled = fetcher->requests;
    QTest::qWait(200); // loaded tiles are not asked for again
    EXPECT_EQ(fetcher->requests, settled);
}

TEST(MapPopover, OpeningItAsksForFailedTilesAtOnce) {
    MapPopover popover;
    auto fetcher = std::make_shared<FlakyTileFetcher>();
    popover.mapView()->setRetryBackoff(std::chrono::hours(1), std::chrono::hours(1));
    popover.mapView()->setTileFetcher(fetcher);
    QWidget button;
    auto event =
        std::make_shared<SentryEvent>(QDateTime::currentDateTime(), "Springfield", 37.5, -122.25, "");
    const auto row = std::make_shared<TableRow>(false, "/f", "t", QDateTime::currentDateTime(), false, "",
                                                "Saved Clips", event);
    ASSERT_TRUE(popover.showMapPopover(1, row, &button));
    EXPECT_EQ(popover.mapView()->loadedTileCount(), 0);
    popover.hide();
    fetcher->offline = false;
    ASSERT_TRUE(popover.showMapPopover(1, row, &button));
    EXPECT_GT(popover.mapView()->loadedTileCount(), 0);
}

TEST(MapPopover, KeepsEarlierPinsAndOpensTheNewestCallout) {
    MapPopover popover;
    popover.mapView()->setTileFetcher(std::make_shared<FakeTileFetcher>());
    QWidget button;
    const auto row = [](double lat, double lon, const QString& city, const QString& reason) {
        auto event = std::make_shared<SentryEvent>(QDateTime::currentDateTime(), city, lat, lon, reason);
        return std::make_shared<TableRow>(false, "/f", "t", QDateTime::currentDateTime(), false, city,
                                          "Saved Clips", event);
    };
    ASSERT_TRUE(popover.showMapPopover(1, row(0, 0, "Nowhere", "sentry_aware_accel_0.42"), &button));
    EXPECT_EQ(popover.mapView()->region().center.latitude, 0); // no coordinates in the file: 0, 0
    EXPECT_EQ(popover.mapView()->selectedAnnotation()->subtitle, "Sentry acceleration (0.42)");
    ASSERT_TRUE(
        popover.showMapPopover(1, row(37.5, -122.25, "Springfield", "user_interaction_honk"), &button));
    ASSERT_EQ(popover.mapView()->annotationViews().size(), 2u);
    EXPECT_EQ(popover.mapView()->selectedAnnotation()->title, "Springfield");
    EXPECT_EQ(popover.mapView()->annotationViews().back().reuseIdentifier, "marker");
    EXPECT_TRUE(popover.mapView()->annotationViews().back().canShowCallout);
    EXPECT_EQ(MapPopover::browserUrl({37.5, -122.25}),
              "https://www.openstreetmap.org/?mlat=37.500000&mlon=-122.250000#map=16/37.500000/-122.250000");

    EXPECT_FALSE(popover.showMapPopover(0, row(1, 1, "A", ""), &button));
    EXPECT_FALSE(popover.showMapPopover(1, nullptr, &button));
    EXPECT_EQ(popover.mapView()->annotationViews().size(), 2u);
}

// Driving along a track: the coordinates follow the playback position, not the map's centre.
TEST(MapPopover, TheCoordinatesFollowThePlaybackPosition) {
    MapPopover popover;
    popover.mapView()->setTileFetcher(std::make_shared<FakeTileFetcher>());
    QWidget button;
    popover.setTelemetryTrack({{0, 52.50000, 13.40000}, {10, 52.51000, 13.42000}, {20, 52.52000, 13.44000}});
    const auto row = std::make_shared<TableRow>(false, "/f", "t", QDateTime::currentDateTime(), false, "",
                                                "Saved Clips", nullptr);
    ASSERT_TRUE(popover.showMapPopover(1, row, &button));
    EXPECT_EQ(popover.coordinatesLabel()->text(), "52.50000, 13.40000");
    popover.trackView()->setPlaybackSeconds(12.5);
    EXPECT_EQ(popover.coordinatesLabel()->text(), "52.51000, 13.42000");
    popover.trackView()->setPlaybackSeconds(25);
    EXPECT_EQ(popover.coordinatesLabel()->text(), "52.52000, 13.44000");
}

// Open over a window: the keys reach the window (Space for the player), a click outside closes the
// popover and still does what it would have done, and Esc closes it. Events go through the window
// system's path, where a grabbing popup would take them.
TEST(MapPopover, TakesNeitherTheKeysNorTheClickThatClosesIt) {
    QWidget window;
    window.resize(600, 400);
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 200, 30);
    auto* other = new QPushButton("Other", &window);
    other->setGeometry(10, 300, 100, 30);
    auto* mapButton = new QPushButton("Map", &window);
    mapButton->setGeometry(300, 10, 60, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    edit->setFocus();
    MapPopover popover(&window);
    popover.mapView()->setTileFetcher(std::make_shared<FakeTileFetcher>());
    auto event = std::make_shared<SentryEvent>(QDateTime::currentDateTime(), "Berlin", 52.5, 13.4, "");
    const auto row = std::make_shared<TableRow>(false, "/f", "t", QDateTime::currentDateTime(), false, "",
                                                "Saved Clips", event);
    ASSERT_TRUE(popover.showMapPopover(1, row, mapButton));
    EXPECT_EQ(popover.coordinatesLabel()->text(), "52.50000, 13.40000");

    QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    EXPECT_EQ(edit->text(), " ");
    EXPECT_TRUE(popover.isVisible());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(popover.isVisible());

    ASSERT_TRUE(popover.showMapPopover(1, row, mapButton));
    QSignalSpy clicked(other, &QPushButton::clicked);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, other->geometry().center());
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(clicked.count(), 1);
}

} // namespace
} // namespace camdeck
