// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RecentFolders.h"

#include "platform/Settings.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace camdeck {

// A folder named "R&D" becomes "R&&D", which the menu displays as "R&D".
QString menuText(const QString& plain) {
    QString text = plain;
    text.replace(u'&', QStringLiteral("&&"));
    return text;
}

RecentFolders::RecentFolders(QMenu* menu, QAction* clearAction, QObject* parent)
    : QObject(parent), menu_(menu), clearAction_(clearAction) {
    connect(clearAction_, &QAction::triggered, this, &RecentFolders::clear);
    rebuildMenu();
}

QStringList RecentFolders::folders() const {
    return platform::Settings().recentFolders();
}

// Normalising first lets different spellings match: "/a/b/../c/" and "/a/c" are one entry.
// Removing before prepending moves a known folder to the top; a new one added to ten makes eleven,
// and the oldest is dropped.
void RecentFolders::noteNewRecentFolder(const QString& path) {
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    QStringList list = folders();
    list.removeAll(folder);
    list.prepend(folder);
    while (list.size() > maximumCount)
        list.removeLast();
    platform::Settings().setValue(platform::Setting::recentFolders, list);
    rebuildMenu();
}

void RecentFolders::clear() {
    platform::Settings().remove(platform::Setting::recentFolders);
    rebuildMenu();
}

// Removes everything but the clear action and builds the entries anew in front of it.
void RecentFolders::rebuildMenu() {
    for (QAction* action : menu_->actions())
        if (action != clearAction_) {
            menu_->removeAction(action);
            // A rebuild can start from the triggered signal of one of these very actions, so
            // deletion waits for the event loop. Actions owned elsewhere are only taken out of the
            // menu.
            if (action->parent() == menu_)
                action->deleteLater();
        }
    const QStringList list = folders();
    for (const QString& folder : list) {
        auto* action = new QAction(menuText(QDir::toNativeSeparators(folder)), menu_);
        // Captures the stored path, not the text, which has native separators and doubled
        // ampersands.
        connect(action, &QAction::triggered, this, [this, folder] { emit folderChosen(folder); });
        menu_->insertAction(clearAction_, action);
    }
    if (!list.isEmpty())
        menu_->insertSeparator(clearAction_);
    clearAction_->setEnabled(!list.isEmpty());
    emit foldersChanged();
}

} // namespace camdeck
