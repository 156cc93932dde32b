// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/SpeedGraphView.h"

#include "playback/ScrubberView.h"

#include <QEvent>
#include <QPainter>

namespace camdeck {

namespace {

// One sample per this many seconds is plenty for a strip a few hundred points wide.
constexpr double bucketSeconds = 0.25;

} // namespace

// The widget's position is relative to the scrubber, so it moves along with it, but Qt does not
// resize a child with its parent; the event filter catches those resizes. It stays hidden until
// setTelemetry finds something to draw.
SpeedGraphView::SpeedGraphView(ScrubberView* scrubber) : QWidget(scrubber), scrubber_(scrubber) {
    setObjectName(QStringLiteral("speedGraph"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    scrubber->installEventFilter(this);
    follow();
    hide();
}

void SpeedGraphView::setTelemetry(const telemetry::VideoTelemetry& telemetry) {
    runs_ = telemetry::speedRuns(telemetry, bucketSeconds);
    // The maximum is taken over all runs, so separate stretches of the drive share one vertical
    // scale and can be compared.
    topSpeed_ = 0;
    for (const auto& run : runs_)
        for (const auto& sample : run.samples)
            topSpeed_ = std::max(topSpeed_, sample.metresPerSecond);
    setVisible(!runs_.empty());
    follow();
    update();
}

void SpeedGraphView::clear() {
    runs_.clear();
    hide();
}

void SpeedGraphView::follow() {
    // A scrubber 60 high puts the graph at y = 42. The max keeps it from starting above the top
    // edge of a strip lower than the graph.
    setGeometry(0, std::max(0, scrubber_->height() - graphHeight), scrubber_->width(), graphHeight);
}

bool SpeedGraphView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scrubber_ && event->type() == QEvent::Resize)
        follow();
    // The base class returns false, so the scrubber still receives its own resize event.
    return QWidget::eventFilter(watched, event);
}

std::vector<QPolygonF> SpeedGraphView::polylines() const {
    std::vector<QPolygonF> lines;
    const double top = 3, bottom = height() - 2;
    // At 18 high, top is 3 and bottom 16; with a top speed of 26 the scale is 0.5, and a sample of
    // 13 lands at y = 9.5. When the car never moves the scale is 0, which avoids dividing by zero
    // and draws a flat line at the bottom.
    const double scale = topSpeed_ > 0 ? (bottom - top) / topSpeed_ : 0;
    for (const auto& run : runs_) {
        // Each run becomes its own line, so no stroke is drawn across the gap between two runs.
        QPolygonF line;
        for (const auto& sample : run.samples)
            line << QPointF(scrubber_->xForSeconds(sample.seconds), bottom - sample.metresPerSecond * scale);
        lines.push_back(std::move(line));
    }
    return lines;
}

void SpeedGraphView::paintEvent(QPaintEvent*) {
    if (runs_.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, 120));
    painter.setPen(QPen(QColor(255, 210, 60), 1.5));
    for (const QPolygonF& line : polylines())
        painter.drawPolyline(line);
    // The playhead's x needs no conversion, because this widget starts at the scrubber's left edge
    // and has its width.
    if (scrubber_->currentPosition) {
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(QPointF(*scrubber_->currentPosition, 0),
                         QPointF(*scrubber_->currentPosition, height()));
    }
}

} // namespace camdeck
