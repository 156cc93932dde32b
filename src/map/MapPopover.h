// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The event's place: a transient popover under the map button with a map of about a kilometre
// around the event's estimated position, a pin titled by the city and subtitled by the reason (its
// callout open), the coordinates of the playback position (the event's position without a GPS track)
// and a link to the same place in the browser. It takes neither the keyboard nor the pointer from the
// window: keys reach the player while it is open, and a click outside closes it and does what it
// would have done anyway; Esc closes it.

#include "library/TableRow.h"
#include "map/MapView.h"
#include "telemetry/TelemetryText.h"

#include <QFrame>
#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class MapPopover;
}

namespace camdeck {

class MapTrackView;

class MapPopover : public QFrame, public MapViewDelegate {
    Q_OBJECT
public:
    explicit MapPopover(QWidget* parent = nullptr);
    ~MapPopover() override;

    MapView* mapView() const;
    QLabel* coordinatesLabel() const;
    QPushButton* openInBrowserButton() const;

    // The playing video's GPS track; with one, the map shows the whole track (also for a video
    // without an event) and a marker at the playback position.
    void setTelemetryTrack(std::vector<telemetry::TrackPoint> points);
    MapTrackView* trackView() const { return track_; }

    // Shows the event of `currentRow` when exactly one video is selected and the row has an event
    // or a GPS track; otherwise does nothing. Returns whether the popover was shown.
    bool showMapPopover(int selectedCount, const TableRowPtr& currentRow, QWidget* mapButton);

    // The same place on openstreetmap.org.
    static QString browserUrl(const Coordinate& coordinate);

    std::optional<AnnotationView> viewForAnnotation(MapView& map,
                                                    const LocationDescriptionPtr& annotation) override;
    void didAddAnnotationViews(MapView& map, const std::vector<AnnotationView>& views) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showCoordinates();
    std::optional<Coordinate> eventPosition_; // of the row shown, when it has an event
    std::unique_ptr<Ui::MapPopover> ui_;
    Coordinate shown_;
    MapTrackView* track_ = nullptr;
};

} // namespace camdeck
