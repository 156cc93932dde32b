/*
 * Paints the black area behind the player and turns pointer and size events into callbacks.
 * Entering or moving calls showPlayerControls, a leave with the cursor outside the visible region
 * calls pointerLeft, and a resize calls resized. Each callback is tested first, so it may stay
 * unset. Construction, entering and pressing also print a diagnostic.
 */
#include "playback/RVPlayerBackgroundView.h"

#include "library/Diagnostics.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace camdeck {

RVPlayerBackgroundView::RVPlayerBackgroundView(QWidget* parent) : QWidget(parent) {
    // Needed for move events while no button is held.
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
    // Accepted, so the press does not go on to the parent.
    event->accept();
}

void RVPlayerBackgroundView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (resized)
        resized();
}

} // namespace camdeck
