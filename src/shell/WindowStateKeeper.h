// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Remembers the main window's size and position, the split between the list and the player and the
// list's column widths in the settings, and puts them back at launch. A change is written a moment
// after it settles, and at once when the window closes or the application quits.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>

class QHeaderView;
class QMainWindow;
class QSplitter;

namespace camdeck {

class WindowStateKeeper : public QObject {
    Q_OBJECT
public:
    WindowStateKeeper(QMainWindow* window, QSplitter* splitter, QHeaderView* columns,
                      QObject* parent = nullptr);

    // The screens' available areas; by default those of the desktop's screens.
    std::function<QList<QRect>()> availableScreens;

    // Puts back what was saved, kept on the screens there are now. Nothing saved: nothing changes.
    void restore();
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleSave();

    QPointer<QMainWindow> window_;
    const QObject* windowObject_;
    QPointer<QSplitter> splitter_;
    QPointer<QHeaderView> columns_;
    QTimer saveTimer_;
    bool restoring_ = false;
};

} // namespace camdeck
