// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Open Recent: the footage folders opened before, newest first, kept in the settings.

#include <QObject>
#include <QStringList>

class QMenu;
class QAction;

namespace camdeck {

class RecentFolders : public QObject {
    Q_OBJECT
public:
    static constexpr int maximumCount = 10;

    RecentFolders(QMenu* menu, QAction* clearAction, QObject* parent = nullptr);

    QStringList folders() const;
    // Puts the folder first (once) and rebuilds the menu.
    void noteNewRecentFolder(const QString& path);
    void clear();

signals:
    void folderChosen(const QString& path);
    // The list of folders changed (the menu is rebuilt already).
    void foldersChanged();

private:
    void rebuildMenu();

    QMenu* menu_;
    QAction* clearAction_;
};

// Menu texts treat "&" as a mnemonic marker; a folder name is shown as it is.
QString menuText(const QString& plain);

} // namespace camdeck
