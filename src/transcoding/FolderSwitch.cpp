// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/FolderSwitch.h"

#include "media/Asset.h"
#include "platform/ConfinedFiles.h"
#include "transcoding/TranscodingLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace camdeck {

namespace {

constexpr const char* eventFileNames[] = {"event.json", "thumb.png"};
// An event.json or thumb.png is a few kilobytes; a larger one is no event file to copy.
constexpr qint64 maxEventFileBytes = 16 * 1024 * 1024;

// rename(2) moves a folder in one step and, unlike a copy, cannot leave half of it behind.
bool renameFolder(const QString& from, const QString& to) {
    if (platform::itemExists(to) || !platform::isRealDirectory(from)) {
        return false; // never merge into or replace an existing item, nor move a link
    }
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString inFolder(const QString& folder, const char* name) {
    return folder + QLatin1Char('/') + QString::fromLatin1(name);
}

bool isEventFileCopy(const QString& footageFolder, const QString& originalsFolder, const char* name) {
    return platform::haveSameContents(inFolder(footageFolder, name), inFolder(originalsFolder, name));
}

} // namespace

bool switchToOriginals(const InPlaceFolders& folders) {
    if (!renameFolder(folders.footageFolder, folders.originalsFolder)) {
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
        // Read without following a link (a linked event.json would bring a file of the computer onto
        // the drive), written under a temporary name and renamed, so no half copy carries the real name.
        const std::optional<QByteArray> bytes =
            platform::readRegularFile(inFolder(from, name), maxEventFileBytes);
        const QString target = inFolder(to, name);
        const QString temporary = temporaryOutputPath(target);
        if (!bytes || !platform::removeFile(temporary) || !platform::writeNewFile(temporary, *bytes)) {
            continue;
        }
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) !=
            0) {
            platform::removeFile(temporary);
        }
    }
}

bool isBatchOutput(const QString& output, const QString& source) {
    if (!platform::isRegularFile(output) || !platform::isRegularFile(source)) {
        return false;
    }
    if (platform::haveSameContents(output, source)) {
        return true; // nothing is lost with it
    }
    // A recording (H.264 as the car writes it) is never taken for an output.
    const media::Asset asset = media::Asset::openForTiming(output.toStdString());
    const std::vector<media::AssetTrack>& video = asset.videoTracks();
    return video.empty() || std::ranges::all_of(video, [](const media::AssetTrack& track) {
               return track.formatFacts.codecName == "hevc";
           });
}

QString itemNotWrittenByBatch(const InPlaceFolders& folders, const std::vector<QString>& written) {
    const QStringList entries =
        QDir(folders.footageFolder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const auto outputNamed = [&](const QString& entry) {
        return std::ranges::find_if(written,
                                    [&](const QString& file) { return QFileInfo(file).fileName() == entry; });
    };
    for (const QString& entry : entries) {
        const QString path = folders.footageFolder + QLatin1Char('/') + entry;
        const auto isEventFile = [&](const char* name) { return entry == QLatin1String(name); };
        const auto isTemporaryOf = [&](const QString& file) {
            return path == temporaryOutputPath(file) && platform::isRegularFile(path);
        };
        if (const auto event = std::ranges::find_if(eventFileNames, isEventFile);
            event != std::end(eventFileNames)) {
            if (isEventFileCopy(folders.footageFolder, folders.originalsFolder, *event)) {
                continue;
            }
        } else if (const auto output = outputNamed(entry); output != written.end()) {
            if (isBatchOutput(*output, folders.originalsFolder + QLatin1Char('/') + entry)) {
                continue;
            }
        } else if (std::ranges::any_of(written, isTemporaryOf) ||
                   std::ranges::any_of(eventFileNames, [&](const char* name) {
                       return isTemporaryOf(inFolder(folders.footageFolder, name));
                   })) {
            continue;
        }
        return entry;
    }
    return {};
}

static bool removeBatchFiles(const InPlaceFolders& folders, const std::vector<QString>& written) {
    const QString& folder = folders.footageFolder;
    if (!platform::itemExists(folder)) {
        return true;
    }
    if (!platform::isRealDirectory(folder)) {
        return false;
    }
    for (const char* name : eventFileNames) {
        // Only the batch's copy: an event file that differs from the originals' is not the batch's.
        if (isEventFileCopy(folder, folders.originalsFolder, name)) {
            platform::removeFile(inFolder(folder, name));
        }
        platform::removeFile(temporaryOutputPath(inFolder(folder, name)));
    }
    for (const QString& file : written) {
        if (platform::isRegularFile(file)) {
            platform::removeFile(file);
        }
        platform::removeFile(temporaryOutputPath(file));
    }
    return QDir().rmdir(folder); // fails while anything else is left inside
}

bool restoreOriginals(const InPlaceFolders& folders, const std::vector<QString>& written) {
    if (!platform::isRealDirectory(folders.originalsFolder)) {
        qCWarning(lcTranscoding).noquote()
            << "No originals folder" << folders.originalsFolder << "to put back";
        return false;
    }
    if (!removeBatchFiles(folders, written) ||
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
