// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain view behind the camera views that hands a click to the camera view under the pointer.

#include <QPoint>
#include <QWidget>

namespace camdeck {

class VideoBackingView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Finds the first camera view among the parent's children containing `pointInParent` (edges
    // included) and posts the click on it; false when none does.
    bool routeClick(QPoint pointInParent, int clickCount);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace camdeck
