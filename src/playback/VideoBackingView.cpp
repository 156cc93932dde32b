// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/VideoBackingView.h"

#include "playback/CameraView.h"

#include <QMouseEvent>

namespace camdeck {

// Passes mouse presses on to the camera view under the pointer, which is a sibling of this widget
// and not a child. The search therefore runs in the parent's coordinates, and the handlers convert
// their position before calling it.
bool VideoBackingView::routeClick(QPoint pointInParent, int clickCount) {
    if (!parentWidget())
        return false;
    for (QObject* child : parentWidget()->children()) {
        auto* view = qobject_cast<CameraView*>(child);
        // A hidden view keeps its geometry and would otherwise take clicks meant for a visible
        // one.
        if (!view || view->isHidden())
            continue;
        const QPoint p = view->mapFrom(parentWidget(), pointInParent);
        // Edges count as inside.
        if (p.x() >= 0 && p.y() >= 0 && p.x() <= view->width() && p.y() <= view->height()) {
            view->postClick(clickCount);
            return true;
        }
    }
    return false;
}

void VideoBackingView::mousePressEvent(QMouseEvent* event) {
    routeClick(mapToParent(event->position().toPoint()), 1);
    // Accepted even when no camera view was hit, so the press does not travel on to the parent
    // widget.
    event->accept();
}

void VideoBackingView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers a normal press before the double-click event, so a double click is routed first
    // with count 1 and then with count 2.
    routeClick(mapToParent(event->position().toPoint()), 2);
    event->accept();
}

} // namespace camdeck
