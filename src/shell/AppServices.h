// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the application reaches outside itself; tests replace these so nothing leaves the machine.

#include "map/TileFetcher.h"
#include "platform/FileManager.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace camdeck {

struct AppServices {
    // Web pages and folders; false when nothing could open it. Default: the desktop's.
    std::function<bool(const QUrl&)> openUrl;
    QString readmePath;                       // default: the README the package installs
    platform::FolderOpenerQuery folderOpener; // the desktop's folder opener; default: xdg-mime's answer
    std::function<std::shared_ptr<TileFetcher>()> makeTileFetcher;
    QString mountInfoPath;      // default: /proc/self/mountinfo
    QString sysClassBlock;      // default: /sys/class/block
    std::function<void()> quit; // ends the program; default: the application's event loop ends
};

// The services with every one left empty filled in with the desktop's own.
AppServices withDefaults(AppServices services);

} // namespace camdeck
