// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/VideoMenu.h"

#include "shell/ListChoices.h"
#include "ui_MainWindow.h"

#include <QMenu>

namespace camdeck {

VideoMenu::VideoMenu(const Ui::MainWindow& ui, QWidget* window, QObject* parent)
    : QObject(parent), ui_(ui), contextMenu_(new QMenu(window)) {
    ui.actionDelete->setShortcut(QKeySequence::Delete);
    contextMenu_->addActions({ui.actionFlag, ui.actionReveal, ui.actionShowMap});
    contextMenu_->addSeparator();
    contextMenu_->addActions({ui.actionExport, ui.actionTranscode});
    contextMenu_->addSeparator();
    contextMenu_->addAction(ui.actionDelete);

    ui.actionSortDate->setData(sortTag::date);
    ui.actionSortLocation->setData(sortTag::location);
    ui.actionSortType->setData(sortTag::type);
    ui.actionSortAscending->setData(sortTag::ascending);
    ui.actionSortDescending->setData(sortTag::descending);
}

void VideoMenu::setSelectedCount(size_t count) {
    for (QAction* item : {ui_.actionFlag, ui_.actionReveal, ui_.actionDelete, ui_.actionTranscode})
        item->setEnabled(count >= 1);
    for (QAction* item : {ui_.actionExport, ui_.actionShowMap})
        item->setEnabled(count == 1);
}

} // namespace camdeck
