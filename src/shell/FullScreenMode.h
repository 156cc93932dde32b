// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// View ▸ Full Screen (F11; Escape leaves): the window fills the screen with the player alone, the
// list and the menu bar put away until it leaves.

#include <QObject>

class QAction;
class QWidget;

namespace camdeck {

class MainWindow;

class FullScreenMode : public QObject {
    Q_OBJECT
public:
    FullScreenMode(MainWindow* window, QAction* item, QWidget* listArea, QObject* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);

private:
    MainWindow* window_;
    QAction* item_;
    QWidget* listArea_;
    bool on_ = false;
    bool wasMaximized_ = false;
};

} // namespace camdeck
