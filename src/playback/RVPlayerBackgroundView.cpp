#include "playback/RVPlayerBackgroundView.h"

#include "library/Diagnostics.h"
#include "playback/RVPlayerView.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace camdeck {

RVPlayerBackgroundView::RVPlayerBackgroundView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAutoFillBackground(false);
    printDiagnostic(QStringLiteral("player background view"));
}

void RVPlayerBackgroundView::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(event->rect(), Qt::black);
}

void RVPlayerBackgroundView::enterEvent(QEnterEvent* event) {
    printDiagnostic(QStringLiteral("in background view"));
    if (showPlayerControls)
        showPlayerControls();
    QWidget::enterEvent(event);
}

void RVPlayerBackgroundView::mouseMoveEvent(QMouseEvent* event) {
    if (showPlayerControls)
        showPlayerControls();
    QWidget::mouseMoveEvent(event);
}

void RVPlayerBackgroundView::leaveEvent(QEvent* event) {
    pointerExited(mapFromGlobal(QCursor::pos()));
    QWidget::leaveEvent(event);
}

void RVPlayerBackgroundView::pointerExited(QPoint localPoint) {
    if (!visibleRegion().contains(localPoint) && pointerLeft)
        pointerLeft();
}

void RVPlayerBackgroundView::mousePressEvent(QMouseEvent* event) {
    printDiagnostic(QStringLiteral("mouse down in player background view"));
    event->accept();
}

void RVPlayerBackgroundView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (resized)
        resized();
}

void ScrubberBackgroundView::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(event->rect(), Qt::black);
}

bool VideoBackingView::routeClick(QPoint pointInParent, int clickCount) {
    if (!parentWidget())
        return false;
    for (QObject* child : parentWidget()->children()) {
        auto* view = qobject_cast<RVPlayerView*>(child);
        if (!view || view->isHidden())
            continue;
        const QPoint p = view->mapFrom(parentWidget(), pointInParent);
        // Edges count as inside.
        if (p.x() >= 0 && p.y() >= 0 && p.x() <= view->width() && p.y() <= view->height()) {
            printDiagnostic(QStringLiteral("location in view = {%1, %2}. View bounds = {{%3, %4}, {%5, %6}}")
                                .arg(p.x())
                                .arg(p.y())
                                .arg(view->x())
                                .arg(view->y())
                                .arg(view->width())
                                .arg(view->height()));
            view->postClick(clickCount);
            return true;
        }
    }
    return false;
}

void VideoBackingView::mousePressEvent(QMouseEvent* event) {
    routeClick(mapToParent(event->position().toPoint()), 1);
    event->accept();
}

void VideoBackingView::mouseDoubleClickEvent(QMouseEvent* event) {
    routeClick(mapToParent(event->position().toPoint()), 2);
    event->accept();
}

} // namespace camdeck
