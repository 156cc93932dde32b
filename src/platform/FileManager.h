// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Showing files and folders in the desktop's file manager, selected. Asks the file manager over
// D-Bus (org.freedesktop.FileManager1.ShowItems); when none answers, opens the folders that hold
// the items instead.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace camdeck::platform {

using UrlOpener = std::function<void(const QUrl& url)>;

// The folders holding the items, each once, in the order of the items.
QStringList containingFolders(const QStringList& itemPaths);

// Returns at once; the fallback, if needed, runs when the bus has answered. The default opener is
// the desktop's (QDesktopServices::openUrl).
void revealInFileManager(const QStringList& itemPaths, UrlOpener openFolder = {});

} // namespace camdeck::platform
