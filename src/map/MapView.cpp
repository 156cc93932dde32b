// SPDX-License-Identifier: GPL-3.0-or-later
#include "map/MapView.h"

#include <QDeadlineTimer>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <limits>

// Resources of a static library are registered by hand, outside any namespace.
static void initMapResources() {
    Q_INIT_RESOURCE(map);
}

namespace camdeck {

MapView::MapView(QWidget* parent) : QWidget(parent) {
    initMapResources();
    setMinimumSize(200, 150);
    // Each firing goes through requestTiles, which ends by arming the timer again for the next
    // retry due.
    retryTimer_.setSingleShot(true);
    // A hidden map asks nobody; opening the popover asks again anyway.
    connect(&retryTimer_, &QTimer::timeout, this, [this] {
        if (isVisible())
            requestTiles();
    });
}

// The fetcher is shared and can outlive the map. Pending callbacks hold a weak pointer to alive_
// and do nothing once it has expired, which happens when the members are destroyed.
MapView::~MapView() {
    *alive_ = false;
}

void MapView::setTileFetcher(std::shared_ptr<TileFetcher> fetcher) {
    fetcher_ = std::move(fetcher);
    // With both tables empty, every visible tile counts as never asked for, so the new fetcher is
    // asked for all of them without waiting for old back-offs.
    tiles_.clear();
    failed_.clear();
    requestTiles();
}

void MapView::setRegion(const CoordinateRegion& region, bool) {
    region_ = region;
    requestTiles();
    update();
}

int MapView::zoom() const {
    // The smaller side is paired with the larger span, so the region fits in both directions
    // whatever the shape of the window.
    const int pixels = std::max(1, std::min(width(), height()));
    return zoomForSpan(region_.center.latitude,
                       std::max(region_.latitudinalMetres, region_.longitudinalMetres), pixels);
}

void MapView::addAnnotation(const LocationDescriptionPtr& annotation) {
    if (!annotation)
        return;
    std::optional<AnnotationView> view;
    if (delegate_)
        view = delegate_->viewForAnnotation(*this, annotation);
    if (!view)
        view = AnnotationView{annotation, {}, false, true};
    // Stored before the delegate is told, so that the delegate already finds the view in
    // annotationViews() during its callback.
    views_.push_back(*view);
    update();
    if (delegate_)
        delegate_->didAddAnnotationViews(*this, {*view});
}

std::optional<AnnotationView> MapView::dequeueReusableAnnotationView(const QString& identifier) const {
    // Views are cheap records here; any earlier view with the identifier serves as a template.
    for (const auto& view : views_)
        if (view.reuseIdentifier == identifier)
            return view;
    return std::nullopt;
}

void MapView::selectAnnotation(const LocationDescriptionPtr& annotation, bool) {
    // Not checked against the added views here: paintEvent looks the annotation up and draws no
    // callout when it is absent or null.
    selected_ = annotation;
    update();
}

int MapView::loadedTileCount() const {
    return int(std::ranges::count_if(tiles_, [](const QImage& image) { return !image.isNull(); }));
}

void MapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The zoom depends on the widget's size, so a resize can call for tiles of another zoom as
    // well as more of them.
    requestTiles();
}

// Asks for each visible tile that is neither in tiles_ (answered or pending) nor still waiting out
// its back-off in failed_. Repeated calls from resizes, region changes and the timer therefore
// send no duplicate requests.
void MapView::requestTiles() {
    if (!fetcher_ || width() <= 0 || height() <= 0)
        return;
    const qint64 now = QDeadlineTimer::current().deadline();
    for (const PlacedTile& tile :
         visibleTiles(region_.center.latitude, region_.center.longitude, zoom(), size())) {
        if (tiles_.contains(tile.key))
            continue;
        if (const auto failed = failed_.constFind(tile.key);
            failed != failed_.cend() && failed->retryAtMs > now)
            continue;
        // Must come before fetch, which may answer at once, as NetworkTileFetcher does for an
        // unusable URL. Inserted afterwards, the null image would overwrite that answer and the
        // tile would stay pending for good.
        tiles_.insert(tile.key, QImage()); // asked; stays null until an image arrives
        std::weak_ptr<bool> alive = alive_;
        fetcher_->fetch(tile.key, [this, alive, key = tile.key](const QImage& image) {
            if (!alive.expired())
                tileAnswered(key, image);
        });
    }
    // Needed even when nothing was asked for: after the timer fires, other failed tiles may still
    // be waiting for a later time.
    scheduleRetry();
}

void MapView::tileAnswered(const TileKey& key, const QImage& image) {
    if (!image.isNull()) {
        tiles_.insert(key, image);
        failed_.remove(key);
        update();
        return;
    }
    // Dropping the pending entry is what lets requestTiles ask again; the record in failed_
    // decides from when.
    tiles_.remove(key);
    FailedTile& failed = failed_[key];
    // With the defaults the waits are 2 s, 4 s, 8 s and so on to 256 s at the eighth failure, then
    // 300 s. Limiting the shift to 20 keeps the product far from overflowing 64 bits with such
    // values.
    const qint64 backoff =
        std::min<qint64>(longestRetry_.count(), firstRetry_.count() << std::min(failed.attempts, 20));
    ++failed.attempts;
    failed.retryAtMs = QDeadlineTimer::current().deadline() + backoff;
    scheduleRetry();
}

// One timer for the earliest retry still to come. Tiles whose time has come but that are out of view
// are asked for when they come into view again.
void MapView::scheduleRetry() {
    const qint64 now = QDeadlineTimer::current().deadline();
    qint64 earliest = -1;
    // Retry times already past are left out; otherwise a failed tile outside the view would make
    // the timer fire again and again.
    for (const FailedTile& failed : std::as_const(failed_))
        if (failed.retryAtMs > now && (earliest < 0 || failed.retryAtMs < earliest))
            earliest = failed.retryAtMs;
    if (earliest < 0) {
        retryTimer_.stop();
        return;
    }
    const qint64 wait = earliest - now;
    // A running timer is only ever brought forward. If it fires too early, nothing is due and it
    // is armed again.
    if (!retryTimer_.isActive() || retryTimer_.remainingTime() > wait)
        retryTimer_.start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

void MapView::retryFailedTiles() {
    // Only the time is reset. The attempts stay, so a tile that fails again carries on with its
    // longer wait.
    for (FailedTile& failed : failed_)
        failed.retryAtMs = 0;
    requestTiles();
}

void MapView::setRetryBackoff(std::chrono::milliseconds first, std::chrono::milliseconds longest) {
    firstRetry_ = first;
    // Keeps the cap from falling below the first wait.
    longestRetry_ = std::max(first, longest);
}

QPointF MapView::viewPoint(const Coordinate& coordinate) const {
    const int z = zoom();
    const QPointF centre = worldPixel(region_.center.latitude, region_.center.longitude, z);
    const QPointF point = worldPixel(coordinate.latitude, coordinate.longitude, z);
    // Uses the same projection and integer zoom as visibleTiles, so pins and track stay aligned
    // with the tiles. The result may lie outside the widget.
    return point - centre + QPointF(width() / 2.0, height() / 2.0);
}

void MapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0xe8, 0xe4, 0xdc));
    // A faint grid where no tile is drawn, so an offline map still reads as a map.
    painter.setPen(QColor(0xd6, 0xd1, 0xc6));
    for (int x = 0; x < width(); x += 32)
        painter.drawLine(x, 0, x, height());
    for (int y = 0; y < height(); y += 32)
        painter.drawLine(0, y, width(), y);

    for (const PlacedTile& tile :
         visibleTiles(region_.center.latitude, region_.center.longitude, zoom(), size())) {
        // A pending or failed tile gives a null image here and leaves the grid showing.
        const QImage image = tiles_.value(tile.key);
        if (!image.isNull())
            painter.drawImage(QRectF(tile.topLeft, QSizeF(tileSize, tileSize)), image);
    }

    for (const auto& view : views_)
        drawPin(painter, viewPoint(view.annotation->coordinate));
    // Drawn after all the pins, so that no pin covers the callout.
    if (selected_) {
        const auto it =
            std::ranges::find_if(views_, [&](const AnnotationView& v) { return v.annotation == selected_; });
        if (it != views_.end() && it->canShowCallout)
            drawCallout(painter, viewPoint(selected_->coordinate), *selected_);
    }

    // Painted last, so that tiles, pins and callout cannot cover it.
    const QString attribution = QStringLiteral("© OpenStreetMap contributors");
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    painter.setFont(small);
    const QRect box = painter.fontMetrics().boundingRect(attribution).adjusted(-4, -2, 4, 2);
    const QRect placed(width() - box.width(), height() - box.height(), box.width(), box.height());
    painter.fillRect(placed, QColor(255, 255, 255, 190));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(placed, Qt::AlignCenter, attribution);
}

void MapView::drawPin(QPainter& painter, const QPointF& tip) const {
    static const QIcon pin(QStringLiteral(":/map/MapPin"));
    const QSize size(28, 40);
    // The coordinate is at the bottom centre of the pin: for a tip at (100, 100) the icon covers x
    // 86 to 114 and y 60 to 100.
    const QRectF target(tip.x() - size.width() / 2.0, tip.y() - size.height(), size.width(), size.height());
    if (!pin.isNull()) {
        pin.paint(&painter, target.toRect());
        return;
    }
    painter.setBrush(QColor(0xe4, 0x5d, 0x4d));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(tip.x() - 8, tip.y() - 24, 16, 16));
}

void MapView::drawCallout(QPainter& painter, const QPointF& tip,
                          const LocationDescription& annotation) const {
    const QString title = annotation.title.value_or(QString());
    const QString subtitle = annotation.subtitle.value_or(QString());
    if (title.isEmpty() && subtitle.isEmpty())
        return;
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont), subtitleMetrics(font());
    const int maxWidth = std::max(80, width() - 20);
    // The 20 pixels taken off are the box's padding. In a view 300 wide the text gets at most 260
    // and the box at most 280.
    const QString shownTitle = titleMetrics.elidedText(title, Qt::ElideRight, maxWidth - 20);
    const QString shownSubtitle = subtitleMetrics.elidedText(subtitle, Qt::ElideRight, maxWidth - 20);
    const int textWidth = std::max(titleMetrics.horizontalAdvance(shownTitle),
                                   subtitleMetrics.horizontalAdvance(shownSubtitle));
    const int boxWidth = textWidth + 20;
    const int boxHeight = 12 + titleMetrics.height() + (subtitle.isEmpty() ? 0 : subtitleMetrics.height());
    // Keeps the box 4 pixels inside the view: a box 100 wide with its tip at 280 in a view of 300
    // starts at 196 instead of 230. The inner max matters in a narrow view, where std::clamp would
    // otherwise get an upper bound below its lower one.
    const double left = std::clamp(tip.x() - boxWidth / 2.0, 4.0, std::max(4.0, width() - boxWidth - 4.0));
    // Leaves room for the 40 pixel pin and a 10 pixel gap, which holds the 8 pixel arrow.
    const QRectF box(left, tip.y() - 40 - 10 - boxHeight, boxWidth, boxHeight);

    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    QPolygonF arrow;
    arrow << QPointF(tip.x() - 8, box.bottom()) << QPointF(tip.x(), box.bottom() + 8)
          << QPointF(tip.x() + 8, box.bottom());
    path.addPolygon(arrow);
    // Merges box and arrow into one outline, so no border line is drawn between them.
    path = path.simplified();
    painter.setPen(QColor(0, 0, 0, 60));
    painter.setBrush(Qt::white);
    painter.drawPath(path);

    // Texts from the drive: drawn as plain text, never interpreted.
    painter.setPen(Qt::black);
    painter.setFont(titleFont);
    const QRectF titleRect(box.left() + 10, box.top() + 6, textWidth, titleMetrics.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownTitle);
    if (!subtitle.isEmpty()) {
        painter.setFont(font());
        painter.setPen(QColor(0x55, 0x55, 0x55));
        painter.drawText(QRectF(titleRect.left(), titleRect.bottom(), textWidth, subtitleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownSubtitle);
    }
}

} // namespace camdeck
