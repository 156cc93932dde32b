// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/VideoMenu.h"

#include "shell/ListChoices.h"
#include "ui_MainWindow.h"

#include <QMenu>

namespace camdeck {

// Builds the list's context menu from the main window's own actions, so a state set on an action
// shows wherever that action appears, and stores in each sort action the word that names its key
// or order. After that only setSelectedCount changes anything, through the kept reference to the
// Ui object, which therefore has to outlive this one.
VideoMenu::VideoMenu(const Ui::MainWindow& ui, QWidget* window, QObject* parent)
    : QObject(parent), ui_(ui), contextMenu_(new QMenu(window)) {
    ui.actionDelete->setShortcut(QKeySequence::Delete);
    contextMenu_->addActions({ui.actionFlag, ui.actionReveal, ui.actionShowMap});
    contextMenu_->addSeparator();
    contextMenu_->addActions(
        {ui.actionExport, ui.actionExportSelected, ui.actionExportDay, ui.actionTranscode});
    contextMenu_->addSeparator();
    contextMenu_->addAction(ui.actionDelete);

    ui.actionSortDate->setData(sortKeyWord(SortKey::date));
    ui.actionSortLocation->setData(sortKeyWord(SortKey::location));
    ui.actionSortType->setData(sortKeyWord(SortKey::type));
    ui.actionSortAscending->setData(sortOrderWord(Qt::AscendingOrder));
    ui.actionSortDescending->setData(sortOrderWord(Qt::DescendingOrder));
}

// With 0 rows all seven actions here are off; 1 turns on all but actionExportSelected; 2 swaps
// actionExport and actionShowMap for it. actionExportDay is left alone.
void VideoMenu::setSelectedCount(size_t count) {
    for (QAction* item : {ui_.actionFlag, ui_.actionReveal, ui_.actionDelete, ui_.actionTranscode})
        item->setEnabled(count >= 1);
    for (QAction* item : {ui_.actionExport, ui_.actionShowMap})
        item->setEnabled(count == 1);
    ui_.actionExportSelected->setEnabled(count >= 2);
}

} // namespace camdeck
