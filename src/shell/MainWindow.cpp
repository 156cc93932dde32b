// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MainWindow.h"

#include "shell/WindowKeys.h"

#include <QKeyEvent>

namespace camdeck {

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const auto code = windowKeyCode(event->key());
    if (code && keyDelegate && keyDelegate(*code)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace camdeck
