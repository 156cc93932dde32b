// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/FolderSwitch.h"

#include "transcoding/TranscodingLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

namespace camdeck {

namespace {

constexpr const char* eventFileNames[] = {"event.json", "thumb.png"};

// rename(2) moves a folder in one step and, unlike a copy, cannot leave half of it behind.
bool renameFolder(const QString& from, const QString& to) {
    if (QFileInfo::exists(to)) {
        return false; // never merge into or replace an existing folder
    }
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

bool switchToOriginals(const InPlaceFolders& folders) {
    if (!QFileInfo(folders.footageFolder).isDir() ||
        !renameFolder(folders.footageFolder, folders.originalsFolder)) {
        qCWarning(lcTranscoding).noquote()
            << "Could not move" << folders.footageFolder << "to" << folders.originalsFolder;
        return false;
    }
    QDir().mkdir(folders.footageFolder);
    copyEventFiles(folders.originalsFolder, folders.footageFolder);
    return true;
}

void copyEventFiles(const QString& from, const QString& to) {
    for (const char* name : eventFileNames) {
        const QString file = QString::fromLatin1(name);
        // QFile::copy writes to a temporary file and renames it, so no half copy carries the real name.
        QFile::copy(from + QLatin1Char('/') + file, to + QLatin1Char('/') + file);
    }
}

static bool removeBatchFiles(const QString& folder, const std::vector<QString>& written) {
    if (!QFileInfo::exists(folder)) {
        return true;
    }
    for (const char* name : eventFileNames) {
        QFile::remove(folder + QLatin1Char('/') + QString::fromLatin1(name));
    }
    for (const QString& file : written) {
        QFile::remove(file);
        QFile::remove(temporaryOutputPath(file));
    }
    return QDir().rmdir(folder); // fails while anything else is left inside
}

bool restoreOriginals(const InPlaceFolders& folders, const std::vector<QString>& written) {
    if (!QFileInfo(folders.originalsFolder).isDir()) {
        qCWarning(lcTranscoding).noquote()
            << "No originals folder" << folders.originalsFolder << "to put back";
        return false;
    }
    if (!removeBatchFiles(folders.footageFolder, written) ||
        !renameFolder(folders.originalsFolder, folders.footageFolder)) {
        qCWarning(lcTranscoding).noquote()
            << "Could not move" << folders.originalsFolder << "back to" << folders.footageFolder;
        return false;
    }
    qCDebug(lcTranscoding).noquote() << "removed" << folders.footageFolder << "and moved"
                                     << folders.originalsFolder << "back in its place";
    return true;
}

} // namespace camdeck
