// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MainWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>

namespace camdeck {

// Passes keys, dropped folders and close requests on to the rest of the program, through signals
// and the close guard. droppedFolder decides for both drag handlers, so a drag is accepted on
// entry by the same test that the drop must pass.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setAcceptDrops(true);
}

QString MainWindow::droppedFolder(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().first().isLocalFile())
        return {};
    const QFileInfo info(mime->urls().first().toLocalFile());
    // A file or a path that does not exist gives an empty string, which both callers take as no
    // folder.
    return info.isDir() ? info.absoluteFilePath() : QString();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Tested before windowKeyAction, so in full screen Escape always means leaving it.
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        emit leaveFullScreenRequested();
        event->accept();
        return;
    }
    if (const auto action = windowKeyAction(event->key())) {
        emit playbackKeyPressed(*action);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFolder(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString folder = droppedFolder(event->mimeData());
    if (folder.isEmpty())
        return;
    event->acceptProposedAction();
    emit folderDropped(folder);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Without a guard the window simply closes.
    if (closeGuard_ && !closeGuard_()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace camdeck
