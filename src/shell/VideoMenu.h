// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Video menu and the list's context menu: the commands on the selected videos, enabled for the
// selection they can act on, and the sort items with their values.

#include <QObject>

class QMenu;

namespace Ui {
class MainWindow;
} // namespace Ui

namespace camdeck {

class VideoMenu : public QObject {
    Q_OBJECT
public:
    VideoMenu(const Ui::MainWindow& ui, QWidget* window, QObject* parent = nullptr);

    QMenu* contextMenu() const { return contextMenu_; }
    void setSelectedCount(size_t count);

private:
    const Ui::MainWindow& ui_;
    QMenu* contextMenu_;
};

} // namespace camdeck
