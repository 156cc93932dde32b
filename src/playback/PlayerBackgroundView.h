// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player area: black behind the camera views, which it holds with the VideoBackingView. The
// pointer over it shows the player controls; leaving it schedules their hiding. Its size changes are
// reported so the camera views can be placed again.

#include <QWidget>
#include <functional>

namespace camdeck {

class PlayerBackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit PlayerBackgroundView(QWidget* parent = nullptr);

    // Set by the player layout.
    std::function<void()> showPlayerControls;
    std::function<void()> pointerLeft; // the pointer left the area for good
    std::function<void()> resized;

    // The pointer left at `localPoint`: only a point outside the visible area counts as leaving (the
    // pointer may have moved onto a child laid over the area).
    void pointerExited(QPoint localPoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace camdeck
