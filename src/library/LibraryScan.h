// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scan: turns a footage folder into the rows of the video list. Every event folder becomes one
// row as the walk meets it; the loose camera files are collected and grouped into Recent Clips videos
// afterwards. Runs synchronously on the calling thread.

#include "library/TableRow.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace camdeck {

class VideoListController;
struct StampReading;

class LibraryScan {
public:
    explicit LibraryScan(VideoListController& tableArrayController);
    ~LibraryScan();

    // The footage folder being shown; set before scanFolder.
    std::optional<QString> currentTeslaCamFolder;
    // Every loose file the walk met, in the order found; emptied by whoever starts a new load.
    QStringList fileUrlsForProcessing;
    // The encrypted clips the last scan found in "EncryptedClips" folders; no video is listed for them.
    int encryptedClipCount = 0;
    // The folders the last scan could not list (or whose names cannot be opened again), in the order met.
    QStringList unreadableFolders;

    VideoListController& tableArrayController() const { return list_; }

    // Clears the list, walks currentTeslaCamFolder, then adds the Recent Clips rows.
    void scanFolder();
    // Walks one directory depth first: event folders become rows, other files are collected, other
    // directories are searched, kept-footage ("-original") folders are skipped. A directory that cannot
    // be listed is added to unreadableFolders and skipped; one reached twice through links is entered once.
    void scanDirectory(const QString& location);
    // Groups fileUrlsForProcessing into Recent Clips rows, earliest first.
    void buildRecentRows();

private:
    struct Walk;

    void skipUnreadable(const QString& path);
    void walk(Walk& walk, const QString& path, const QByteArray& nativePath);
    // Inside an "EncryptedClips" folder: encrypted files are counted, not collected; an event folder is
    // listed only when it holds a file that is not encrypted.
    void walkEncrypted(Walk& walk, const QString& path, const QByteArray& nativePath);
    // Counts the encrypted clips directly in an event folder; true when some file there is playable.
    bool countEncryptedInEvent(const Walk& walk, const QByteArray& nativePath);
    TableRowPtr eventRow(const Walk& walk, const QString& folder, const StampReading& date) const;

    VideoListController& list_;
    Walk* activeWalk_ = nullptr;
};

// "Saved Clips" when a component of the folder's path is exactly "SavedClips", else "Sentry Clips" for
// "SentryClips", else the empty string.
QString eventType(const QString& folder);

} // namespace camdeck
