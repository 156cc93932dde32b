// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FullScreenMode.h"

#include "shell/MainWindow.h"

#include <QAction>
#include <QMenuBar>

namespace camdeck {

FullScreenMode::FullScreenMode(MainWindow* window, QAction* item, QWidget* listArea, QObject* parent)
    : QObject(parent), window_(window), item_(item), listArea_(listArea) {
    // F11 on every desktop: Qt's own binding is Ctrl+Shift+F on KDE and none at all on GNOME and
    // plain X11, where F11 is what users press.
    QList<QKeySequence> keys{QKeySequence(Qt::Key_F11)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::FullScreen))
        if (!keys.contains(key))
            keys << key;
    item_->setShortcuts(keys);
    connect(item_, &QAction::toggled, this, &FullScreenMode::setOn);
    connect(window_, &MainWindow::leaveFullScreenRequested, this, [this] { setOn(false); });
}

void FullScreenMode::setOn(bool on) {
    if (on == on_)
        return;
    on_ = on;
    {
        const QSignalBlocker blocker(item_);
        item_->setChecked(on);
    }
    listArea_->setVisible(!on);
    window_->menuBar()->setVisible(!on);
    if (on) {
        wasMaximized_ = window_->isMaximized();
        window_->showFullScreen();
    } else if (wasMaximized_) {
        window_->showMaximized();
    } else {
        window_->showNormal();
    }
}

} // namespace camdeck
