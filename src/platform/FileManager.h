// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Showing files and folders in the desktop's file manager, selected. Asks the file manager over
// D-Bus (org.freedesktop.FileManager1.ShowItems); when none answers, opens the folders that hold
// the items with the folder opener the desktop names, unless that opener is Camdeck itself (opening
// the folder would only bring it back into Camdeck); with none, says so.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace camdeck::platform {

using UrlOpener = std::function<void(const QUrl& url)>;
// Answers with the desktop file id of the desktop's default opener for folders ("" for none).
using FolderOpenerQuery = std::function<void(std::function<void(const QString& desktopId)> answer)>;

// The desktop file id Camdeck's own entry is installed under.
inline constexpr auto camdeckDesktopId = "camdeck.desktop";

// The folders holding the items, each once, in the order of the items.
QStringList containingFolders(const QStringList& itemPaths);

// Whether the desktop's folder opener can show a folder: there is one, and it is not Camdeck.
bool isFileManagerOpener(const QString& desktopId);

// Asks `xdg-mime query default inode/directory`, without blocking.
void queryDesktopFolderOpener(std::function<void(const QString& desktopId)> answer);

struct RevealOptions {
    UrlOpener openFolder;                // default: QDesktopServices::openUrl
    std::function<void()> noFileManager; // called when nothing can show the items
    FolderOpenerQuery folderOpener;      // default: queryDesktopFolderOpener
};

// Returns at once; the fallback, if needed, runs when the bus has answered.
void revealInFileManager(const QStringList& itemPaths, RevealOptions options = {});

} // namespace camdeck::platform
