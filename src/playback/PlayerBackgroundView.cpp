// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlayerBackgroundView.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace camdeck {

PlayerBackgroundView::PlayerBackgroundView(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // bring the controls up.
    setMouseTracking(true);
    setAutoFillBackground(false);
}

void PlayerBackgroundView::paintEvent(QPaintEvent* event) {
    QPainter(this).fillRect(event->rect(), Qt::black);
}

void PlayerBackgroundView::enterEvent(QEnterEvent* event) {
    if (showPlayerControls)
        showPlayerControls();
    QWidget::enterEvent(event);
}

void PlayerBackgroundView::mouseMoveEvent(QMouseEvent* event) {
    if (showPlayerControls)
        showPlayerControls();
    QWidget::mouseMoveEvent(event);
}

void PlayerBackgroundView::leaveEvent(QEvent* event) {
    // A leave event carries no position, so the cursor's global position is read now and mapped
    // into this widget's coordinates.
    pointerExited(mapFromGlobal(QCursor::pos()));
    QWidget::leaveEvent(event);
}

void PlayerBackgroundView::pointerExited(QPoint localPoint) {
    // The callback runs last and may be unset, in which case leaving has no effect.
    if (!visibleRegion().contains(localPoint) && pointerLeft)
        pointerLeft();
}

void PlayerBackgroundView::mousePressEvent(QMouseEvent* event) {
    // Accepting the press stops Qt from passing it on to the parent widget.
    event->accept();
}

void PlayerBackgroundView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (resized)
        resized();
}

} // namespace camdeck
