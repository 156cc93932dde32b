// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window. The playback keys that reach it and the folders dropped onto it go out as
// signals; everything else gets the standard handling.

#include "shell/WindowKeys.h"

#include <QMainWindow>
#include <functional>

class QMimeData;

namespace camdeck {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Asked when the window is closed: false keeps it open (the guard asks the user first).
    void setCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }

    // The one local folder a drag carries, or nothing.
    static QString droppedFolder(const QMimeData* mime);

signals:
    void playbackKeyPressed(WindowKeyAction action);
    void folderDropped(const QString& path);
    // Escape while the window fills the screen.
    void leaveFullScreenRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<bool()> closeGuard_;
};

} // namespace camdeck
