// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A map of OpenStreetMap tiles around a region's centre, with pins for events and the callout of the
// selected pin (its title and subtitle, drawn as plain text). Without tiles (offline) the pins and
// callout still show on a plain background.

#include "library/LocationDescription.h"
#include "map/TileFetcher.h"

#include <QHash>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace camdeck {

class MapView;

// The view that shows one annotation; "marker" views are the event pins.
struct AnnotationView {
    LocationDescriptionPtr annotation;
    QString reuseIdentifier;
    bool canShowCallout = false;
    bool enabled = false;
};

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // None: the map's default view (no callout).
    virtual std::optional<AnnotationView> viewForAnnotation(MapView& map,
                                                            const LocationDescriptionPtr& annotation) = 0;
    virtual void didAddAnnotationViews(MapView& map, const std::vector<AnnotationView>& views) = 0;
};

struct CoordinateRegion {
    Coordinate center;
    double latitudinalMetres = 1000;
    double longitudinalMetres = 1000;
};

class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);
    ~MapView() override;

    void setDelegate(MapViewDelegate* delegate) { delegate_ = delegate; }
    void setTileFetcher(std::shared_ptr<TileFetcher> fetcher);

    void setRegion(const CoordinateRegion& region, bool animated = false);
    const CoordinateRegion& region() const { return region_; }
    int zoom() const;

    void addAnnotation(const LocationDescriptionPtr& annotation);
    const std::vector<AnnotationView>& annotationViews() const { return views_; }
    // A reusable view with this identifier, if the map has one.
    std::optional<AnnotationView> dequeueReusableAnnotationView(const QString& identifier) const;

    void selectAnnotation(const LocationDescriptionPtr& annotation, bool animated = true);
    const LocationDescriptionPtr& selectedAnnotation() const { return selected_; }

    // Whether every tile of the current view has been answered, and how many came back as images.
    int loadedTileCount() const;

    // A tile that failed (offline, refused) is asked for again after a back-off that doubles from
    // `first` up to `longest`, and at once whenever this is called (the popover opens).
    void retryFailedTiles();
    void setRetryBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest);

    // Where a coordinate lies in the view, in its pixels.
    QPointF viewPoint(const Coordinate& coordinate) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestTiles();
    void drawPin(QPainter& painter, const QPointF& tip) const;
    void drawCallout(QPainter& painter, const QPointF& tip, const LocationDescription& annotation) const;

    MapViewDelegate* delegate_ = nullptr;
    std::shared_ptr<TileFetcher> fetcher_;
    CoordinateRegion region_;
    std::vector<AnnotationView> views_;
    LocationDescriptionPtr selected_;
    void tileAnswered(const TileKey& key, const QImage& image);
    void scheduleRetry();

    QHash<TileKey, QImage> tiles_; // answered tiles; a null image is a tile asked for and not yet answered
    struct FailedTile {
        int attempts = 0;
        qint64 retryAtMs = 0; // on the monotonic clock
    };
    QHash<TileKey, FailedTile> failed_;
    std::chrono::milliseconds firstRetry_{2000};
    std::chrono::milliseconds longestRetry_{5 * 60 * 1000};
    QTimer retryTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace camdeck
