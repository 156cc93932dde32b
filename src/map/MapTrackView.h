// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trip's GPS track over the event map: a line through the positions and a marker at the
// playback position. A click on (or close to) the line asks to seek to that moment. It lies over the
// whole map and follows its size.

#include "map/MapView.h"
#include "telemetry/TelemetryText.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace camdeck {

class MapTrackView : public QWidget {
    Q_OBJECT
public:
    explicit MapTrackView(MapView* map);

    void setTrack(std::vector<telemetry::TrackPoint> points);
    const std::vector<telemetry::TrackPoint>& track() const { return points_; }
    bool hasTrack() const { return !points_.empty(); }
    // The marker goes to the position of the last point at or before `seconds`.
    void setPlaybackSeconds(double seconds);
    std::optional<QPointF> markerPoint() const;
    // Where the marker is: the playback position on the track; none without a track.
    std::optional<Coordinate> markerCoordinate() const;

    // A region that shows the whole track with a margin, at least 1000 m across.
    static CoordinateRegion regionForTrack(const std::vector<telemetry::TrackPoint>& points);
    // The moment of the track point nearest `point` (view pixels), when it lies within `tolerance`.
    std::optional<double> secondsNear(QPointF point, double tolerance = 10) const;

signals:
    void seekRequested(double seconds);
    void markerMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    MapView* map_;
    std::vector<telemetry::TrackPoint> points_;
    double playbackSeconds_ = 0;
};

} // namespace camdeck
