// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window. It hands the playback keys that reach it to its delegate and everything else to
// the standard handling.

#include <QMainWindow>
#include <functional>

namespace camdeck {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

    // Returns true when the key code was handled.
    std::function<bool(int keyCode)> keyDelegate;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace camdeck
