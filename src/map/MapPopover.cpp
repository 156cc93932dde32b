// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MapPopover.h"

#include "library/EventMetadata.h"
#include "map/MapTrackView.h"
#include "ui_MapPopover.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace camdeck {

namespace {
// Shows where the single selected video was recorded, on a small map window below a button.
// showMapPopover takes the region from the telemetry track or else from the event, so
// setTelemetryTrack has to run first for the track to count. showCoordinates fills the label,
// again whenever the track's marker moves, and stores the position that the browser button opens.
// As the map's delegate, the class supplies the marker views and selects the marker. While it is
// visible, an application-wide event filter closes it.
constexpr auto markerIdentifier = "marker";
}

// A tool window rather than a popup: a popup grabs the keyboard and eats the click that closes it.
MapPopover::MapPopover(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      ui_(std::make_unique<Ui::MapPopover>()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::StyledPanel);
    ui_->setupUi(this);
    // Set before any annotation is added, so that the delegate methods are in place for it.
    ui_->mapView->setDelegate(this);
    track_ = new MapTrackView(ui_->mapView);
    connect(track_, &MapTrackView::markerMoved, this, &MapPopover::showCoordinates);
    // shown_ is read at the click, so the link follows the latest coordinates.
    connect(ui_->openInBrowserButton, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl(browserUrl(shown_))); });
}

MapPopover::~MapPopover() = default;

void MapPopover::setTelemetryTrack(std::vector<telemetry::TrackPoint> points) {
    track_->setTrack(std::move(points));
}

MapView* MapPopover::mapView() const {
    return ui_->mapView;
}
QLabel* MapPopover::coordinatesLabel() const {
    return ui_->coordinatesLabel;
}
QPushButton* MapPopover::openInBrowserButton() const {
    return ui_->openInBrowserButton;
}

QString MapPopover::browserUrl(const Coordinate& c) {
    const QString lat = QString::number(c.latitude, 'f', 6), lon = QString::number(c.longitude, 'f', 6);
    // Both values go in through one arg() call, which fills each repeated %1 and %2. Fixed
    // notation keeps exponents out of the link: 0.00001 is written as 0.000010.
    return QStringLiteral("https://www.openstreetmap.org/?mlat=%1&mlon=%2#map=16/%1/%2").arg(lat, lon);
}

bool MapPopover::showMapPopover(int selectedCount, const TableRowPtr& currentRow, QWidget* mapButton) {
    if (selectedCount != 1)
        return false;
    // Without a track an event is required, so the second branch of the region below can
    // dereference it.
    if (!currentRow || (!currentRow->event && !track_->hasTrack()))
        return false;
    const CoordinateRegion region =
        track_->hasTrack()
            ? MapTrackView::regionForTrack(track_->track())
            : CoordinateRegion{Coordinate{currentRow->event->est_lat, currentRow->event->est_lon}, 1000,
                               1000};
    // Cleared first, so a row with a track but no event does not keep the previous row's position.
    eventPosition_.reset();
    if (currentRow->event)
        eventPosition_ = Coordinate{currentRow->event->est_lat, currentRow->event->est_lon};

    ui_->mapView->setRegion(region, false);
    ui_->mapView->retryFailedTiles(); // the network may be back
    if (currentRow->event) {
        const SentryEvent& event = *currentRow->event;
        ui_->mapView->addAnnotation(std::make_shared<LocationDescription>(
            Coordinate{event.est_lat, event.est_lon}, event.city, reasonText(event.reason)));
    }
    showCoordinates();

    // Under the button's bottom edge, kept on the button's screen.
    adjustSize();
    // Centres the window on the button and needs the size adjustSize() has just set. A button 40
    // wide and a window 300 wide give a local x of 20 - 150 = -130.
    QPoint topLeft =
        mapButton->mapToGlobal(QPoint(mapButton->width() / 2 - width() / 2, mapButton->height()));
    if (const QScreen* screen = mapButton->screen()) {
        const QRect area = screen->availableGeometry();
        // std::clamp requires low <= high; the inner max keeps that true when the window is wider
        // than the screen area, and the left edge then wins. For an area from 0 to 1919 and a
        // width of 300, x stays within 0 to 1619.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(topLeft);
    show();
    return true;
}

// The marker's position while there is a track, else the event's.
void MapPopover::showCoordinates() {
    const std::optional<Coordinate> coordinate =
        track_->hasTrack() ? track_->markerCoordinate() : eventPosition_;
    if (!coordinate)
        return;
    shown_ = *coordinate;
    ui_->coordinatesLabel->setText(QStringLiteral("%1, %2").arg(QString::number(shown_.latitude, 'f', 5),
                                                                QString::number(shown_.longitude, 'f', 5)));
}

void MapPopover::showEvent(QShowEvent* event) {
    // Installed on the application, so presses in its other windows are seen too; hideEvent takes
    // it off again.
    qApp->installEventFilter(this);
    QFrame::showEvent(event);
}

void MapPopover::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QFrame::hideEvent(event);
}

bool MapPopover::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // window() gives a child's top-level widget, so a press on the map or a button in here does
    // not count as outside. Objects that are not widgets are ignored.
    case QEvent::TouchBegin:
        // Outside: closed, and the click goes on to whatever it was meant for.
        if (const auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() != this)
            hide();
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            hide();
            // Consumes Escape, so that nothing else in the application also reacts to it.
            return true;
        }
        break;
    case QEvent::ApplicationDeactivate:
        hide();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

std::optional<AnnotationView> MapPopover::viewForAnnotation(MapView& map,
                                                            const LocationDescriptionPtr& annotation) {
    if (!annotation)
        return std::nullopt;
    // A recycled view may still carry another annotation's state, so the fields below are set for
    // reused and new views alike.
    AnnotationView view =
        map.dequeueReusableAnnotationView(QLatin1String(markerIdentifier))
            .value_or(AnnotationView{nullptr, QLatin1String(markerIdentifier), false, false});
    view.annotation = annotation;
    view.canShowCallout = true;
    view.enabled = true;
    return view;
}

void MapPopover::didAddAnnotationViews(MapView& map, const std::vector<AnnotationView>& views) {
    for (const auto& view : views) {
        if (view.reuseIdentifier == QLatin1String(markerIdentifier)) {
            // Only the first view with this identifier is selected.
            map.selectAnnotation(view.annotation, true);
            return;
        }
    }
}

} // namespace camdeck
