// SPDX-License-Identifier: GPL-3.0-or-later
// take-screenshot FOLDER OUT.png: the window as a user first sees it with footage, for the AppStream
// metainfo: FOLDER opened at the default window size, the first video of the list playing, paused a
// few seconds in so every camera shows a picture.
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/VideoListView.h"
#include "shell/VideoTableModel.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: take-screenshot FOLDER OUT.png\n", stderr);
        return 2;
    }
    camdeck::Application camdeck;
    camdeck.window()->resize(1280, 820);
    camdeck.window()->show();
    camdeck.start();
    camdeck.loadFolder(arguments[1]);

    // The scan, the video's load and its first pictures arrive on their own threads; give each its
    // moment, then take the picture of what the window shows.
    int status = 1;
    QTimer::singleShot(1500, [&] {
        camdeck::VideoListView* list = camdeck.tableView();
        const QModelIndex first = list->model()->index(0, 0);
        list->selectionModel()->select(first,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->setCurrentIndex(first);
    });
    QTimer::singleShot(6000, [&] {
        const QPixmap shot = camdeck.window()->grab();
        status = shot.save(arguments[2], "PNG") ? 0 : 1;
        QApplication::quit();
    });
    QApplication::exec();
    if (status != 0)
        std::fprintf(stderr, "take-screenshot: could not write %s\n", qPrintable(arguments[2]));
    return status;
}
