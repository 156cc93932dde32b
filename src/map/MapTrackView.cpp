// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MapTrackView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace camdeck {

namespace {

// Draws a GPS track and a playback marker over a map widget and turns a left click near the track
// into a seek request. The points and the playback time are the state kept here; the line, the
// marker and the hit test are worked out from them when needed, through the map's own viewPoint,
// so they match its current region and size. The points must be in ascending order of seconds,
// because the marker is found by binary search.
constexpr double metresPerDegree = 111'320.0;

} // namespace

MapTrackView::MapTrackView(MapView* map) : QWidget(map), map_(map) {
    setObjectName(QStringLiteral("mapTrack"));
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(map->rect());
    // A child widget is not resized along with its parent, so the overlay watches the map's resize
    // events and copies its size.
    map->installEventFilter(this);
    setCursor(Qt::PointingHandCursor);
    hide();
}

void MapTrackView::setTrack(std::vector<telemetry::TrackPoint> points) {
    points_ = std::move(points);
    setVisible(!points_.empty());
    update();
    // Emitted for an empty track too, so a receiver must expect markerCoordinate() to be nullopt.
    emit markerMoved();
}

void MapTrackView::setPlaybackSeconds(double seconds) {
    if (seconds == playbackSeconds_)
        return;
    playbackSeconds_ = seconds;
    update();
    emit markerMoved();
}

std::optional<Coordinate> MapTrackView::markerCoordinate() const {
    if (points_.empty())
        return std::nullopt;
    // Finds the first point later than the playback time; the one before it is the last at or
    // before it. With points at 0, 1 and 2 s and playback at 1.5 s, the marker sits on the 1 s
    // point, without interpolation. Before the first point the first one is used.
    auto after = std::upper_bound(points_.begin(), points_.end(), playbackSeconds_,
                                  [](double s, const telemetry::TrackPoint& p) { return s < p.seconds; });
    const telemetry::TrackPoint& point = after == points_.begin() ? points_.front() : *(after - 1);
    return Coordinate{point.latitude, point.longitude};
}

std::optional<QPointF> MapTrackView::markerPoint() const {
    const std::optional<Coordinate> marker = markerCoordinate();
    return marker ? std::optional(map_->viewPoint(*marker)) : std::nullopt;
}

CoordinateRegion MapTrackView::regionForTrack(const std::vector<telemetry::TrackPoint>& points) {
    if (points.empty())
        return {};
    const auto [south, north] = std::minmax_element(
        points.begin(), points.end(), [](const auto& a, const auto& b) { return a.latitude < b.latitude; });
    const auto [west, east] = std::minmax_element(
        points.begin(), points.end(), [](const auto& a, const auto& b) { return a.longitude < b.longitude; });
    const Coordinate centre{(south->latitude + north->latitude) / 2, (west->longitude + east->longitude) / 2};
    const double northSouth = (north->latitude - south->latitude) * metresPerDegree;
    // A degree of longitude shrinks with the cosine of the latitude: at 60°, 0.01° is about 557 m
    // instead of 1113 m.
    const double eastWest = (east->longitude - west->longitude) * metresPerDegree *
                            std::cos(centre.latitude * std::numbers::pi / 180);
    // A span of 2000 m becomes 2600 m, a margin of 15% on each side; a single point has no span
    // and gets the 1000 m minimum.
    return {centre, std::max(1000.0, northSouth * 1.3), std::max(1000.0, eastWest * 1.3)};
}

std::optional<double> MapTrackView::secondsNear(QPointF point, double tolerance) const {
    std::optional<double> best;
    double bestDistance = tolerance;
    for (const auto& trackPoint : points_) {
        const QPointF at = map_->viewPoint({trackPoint.latitude, trackPoint.longitude});
        const double distance = std::hypot(at.x() - point.x(), at.y() - point.y());
        // Distance is measured to the recorded points, not to the line between them. At equal
        // distance the later point in the track wins.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = trackPoint.seconds;
        }
    }
    return best;
}

bool MapTrackView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == map_ && event->type() == QEvent::Resize)
        setGeometry(map_->rect());
    return QWidget::eventFilter(watched, event);
}

void MapTrackView::paintEvent(QPaintEvent*) {
    if (points_.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF line;
    for (const auto& point : points_)
        line << map_->viewPoint({point.latitude, point.longitude});
    painter.setPen(QPen(QColor(255, 255, 255, 200), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
    painter.setPen(QPen(QColor(30, 110, 230), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
    if (const auto marker = markerPoint()) {
        painter.setPen(QPen(Qt::white, 2.5));
        painter.setBrush(QColor(230, 50, 40));
        painter.drawEllipse(*marker, 7, 7);
    }
}

void MapTrackView::mousePressEvent(QMouseEvent* event) {
    // The base class ignores the event, so other buttons go on to the map below.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (const auto seconds = secondsNear(event->position()))
        emit seekRequested(*seconds);
}

} // namespace camdeck
