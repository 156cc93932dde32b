// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryScan.h"

#include "library/DirectoryListing.h"
#include "library/EncryptedClips.h"
#include "library/EventMetadata.h"
#include "library/FileNameFormatters.h"
#include "library/FlagState.h"
#include "library/LibraryLog.h"
#include "library/ValidFiles.h"
#include "library/VideoListController.h"
#include "library/VideoTitle.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <set>

namespace camdeck {

// What one walk shares: formatters made once with the locale and time zone in force when it started,
// and the directories already entered.
struct LibraryScan::Walk {
    FileNameFormatters fileNames;
    StampFormatter eventTimestamps = eventTimestampFormatter();
    VideoTitleFormatter titles;
    // Holds identities, not paths, because a link gives the same directory a second path. Without
    // it, a link to a parent folder would send the walk round in circles.
    std::set<FileIdentity> entered;
};

namespace {

// Matched anywhere in a directory's name, by both walks; file names are not tested against it.
const QLatin1StringView keptFootageMarker("-original");

QString absoluteFolder(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

} // namespace

// Compares whole path components, so "/usb/SavedClips/x" matches and "/usb/OldSavedClips/x" does
// not. SavedClips wins if a path holds both names, and a path with neither gives an empty type.
QString eventType(const QString& folder) {
    const QList<QStringView> components = QStringView(folder).split(u'/');
    const auto has = [&](QLatin1StringView name) { return components.contains(name); };
    if (has(QLatin1StringView("SavedClips")))
        return QLatin1StringView(savedClipsType);
    if (has(QLatin1StringView("SentryClips")))
        return QLatin1StringView(sentryClipsType);
    return {};
}

LibraryScan::LibraryScan(VideoListController& tableArrayController) : list_(tableArrayController) {}
LibraryScan::~LibraryScan() = default;

// The walk adds event rows as it meets them but only collects loose files, so buildRecentRows has
// to run after it.
void LibraryScan::scanFolder() {
    encryptedClipCount = 0;
    unreadableFolders.clear();
    // The old rows go and thousands of new ones come one at a time; the list hears of it once.
    list_.beginUpdates();
    list_.removeAll();
    if (currentTeslaCamFolder)
        scanDirectory(*currentTeslaCamFolder);
    buildRecentRows();
    list_.endUpdates();
}

// A call made while a walk is active joins it and shares its formatters and entered directories.
// Otherwise the Walk lives on this stack frame, so activeWalk_ must be reset before returning.
void LibraryScan::scanDirectory(const QString& location) {
    const QString path = absoluteFolder(location);
    if (activeWalk_) {
        walk(*activeWalk_, path, QFile::encodeName(path));
        return;
    }
    Walk fresh;
    activeWalk_ = &fresh;
    walk(fresh, path, QFile::encodeName(path));
    activeWalk_ = nullptr;
}

// The log category starts at warning level, so this info line is silent by default;
// unreadableFolders is what keeps the path for later use.
void LibraryScan::skipUnreadable(const QString& path) {
    qCInfo(lcLibrary).noquote() << "Could not list" << path;
    unreadableFolders.append(path);
}

// Carries each directory in two forms: nativePath is what gets opened, and path is what rows,
// messages and collected files use. Both must be extended together on the way down.
void LibraryScan::walk(Walk& walk, const QString& path, const QByteArray& nativePath) {
    auto listing = DirectoryListing::open(nativePath);
    if (listing && !walk.entered.insert(listing->identity()).second)
        return; // reached again through a link
    auto entries = listing ? listing->readEntries() : std::nullopt;
    if (!entries) {
        skipUnreadable(path);
        return;
    }
    listing.reset(); // keep one directory open at a time, however deep the tree

    // The cleaned path ends in a slash only when it is a root such as "/", where adding another
    // would give "//".
    const QString prefix = path.endsWith(u'/') ? path : path + u'/';
    const QByteArray nativePrefix = nativePath.endsWith('/') ? nativePath : nativePath + '/';
    for (const DirectoryEntry& entry : *entries) {
        const QString entryPath = prefix + entry.name;
        if (!entry.isDirectory) {
            fileUrlsForProcessing.append(entryPath);
            continue;
        }
        if (entry.name.contains(keptFootageMarker))
            continue;
        if (!entry.hasUtf8Name) {
            // Its path could not be written back to open what is inside.
            skipUnreadable(entryPath);
            continue;
        }
        // A name that reads as a seconds stamp makes the directory an event: it becomes a row and
        // is not walked further, so its files never reach the Recent Clips grouping.
        if (const auto reading = walk.fileNames.readEventFolderName(entry.name))
            list_.addObject(eventRow(walk, entryPath, *reading));
        else if (entry.name == encryptedClipsFolderName)
            walkEncrypted(walk, entryPath, nativePrefix + entry.name.toUtf8());
        else
            this->walk(walk, entryPath, nativePrefix + entry.name.toUtf8());
    }
}

// Like walk, but every file with a clip name is tested for encryption: encrypted ones are only
// counted, the others are collected as usual. Subfolders that are not events come back here and
// not to walk, so the test applies at any depth.
void LibraryScan::walkEncrypted(Walk& walk, const QString& path, const QByteArray& nativePath) {
    auto listing = DirectoryListing::open(nativePath);
    if (listing && !walk.entered.insert(listing->identity()).second)
        return;
    auto entries = listing ? listing->readEntries() : std::nullopt;
    if (!entries) {
        skipUnreadable(path);
        return;
    }
    listing.reset();
    const QString prefix = path + u'/';
    const QByteArray nativePrefix = nativePath + '/';
    for (const DirectoryEntry& entry : *entries) {
        // A name that is not valid UTF-8 cannot be rebuilt from its QString, so the file is opened
        // by the bytes the listing gave.
        const QByteArray nativeEntry =
            nativePrefix + (entry.hasUtf8Name ? entry.name.toUtf8() : entry.nativeName);
        if (!entry.isDirectory) {
            if (hasClipName(entry.name, walk.fileNames) && isEncryptedClipFile(nativeEntry))
                ++encryptedClipCount;
            else
                fileUrlsForProcessing.append(prefix + entry.name);
            continue;
        }
        if (entry.name.contains(keptFootageMarker) || !entry.hasUtf8Name)
            continue;
        if (const auto reading = walk.fileNames.readEventFolderName(entry.name)) {
            if (countEncryptedInEvent(walk, nativeEntry))
                list_.addObject(eventRow(walk, prefix + entry.name, *reading));
        } else {
            walkEncrypted(walk, prefix + entry.name, nativeEntry);
        }
    }
}

// Adds the event's encrypted clips to the total and tells whether it deserves a row. Four
// encrypted clips and no other add 4 and give false; three encrypted and one plain add 3 and give
// true; a folder without clips adds nothing and gives true.
bool LibraryScan::countEncryptedInEvent(const Walk& walk, const QByteArray& nativePath) {
    auto listing = DirectoryListing::open(nativePath);
    auto entries = listing ? listing->readEntries() : std::nullopt;
    if (!entries)
        return true; // listed as any event folder is; its files are looked at when it plays
    int encrypted = 0;
    bool playable = false;
    for (const DirectoryEntry& entry : *entries) {
        if (entry.isDirectory || !hasClipName(entry.name, walk.fileNames))
            continue;
        if (isEncryptedClipFile(nativePath + '/' +
                                (entry.hasUtf8Name ? entry.name.toUtf8() : entry.nativeName)))
            ++encrypted;
        else
            playable = true;
    }
    encryptedClipCount += encrypted;
    return playable || encrypted == 0;
}

// The event's row is made even without usable metadata; its subtitle is then empty and its event
// null. isFlagged may convert an older tag here, so a scan can write to the drive.
TableRowPtr LibraryScan::eventRow(const Walk& walk, const QString& folder, const StampReading& date) const {
    const bool flagged = isFlagged(folder);
    SentryEventPtr event = readEvent(folder, walk.eventTimestamps);
    // The city is copied out first because `event` is moved away in the call below.
    QString subtitle = event ? event->city : QString();
    return std::make_shared<TableRow>(flagged, folder, walk.titles.title(date.msecs),
                                      FileNameFormatters::dateTime(date), false, std::move(subtitle),
                                      eventType(folder), std::move(event));
}

void LibraryScan::buildRecentRows() {
    const FileNameFormatters fileNames;
    const VideoTitleFormatter titles;
    std::vector<FoundMinute> minutes = findMinutes(fileUrlsForProcessing, fileNames);
    // Grouping compares each minute only with the one before it, so it depends on ascending order.
    std::ranges::stable_sort(minutes, {}, &FoundMinute::msecs);

    const auto addRow = [&](const FoundMinute& first) {
        auto row = std::make_shared<TableRow>(false, first.url, titles.title(first.msecs),
                                              fileNames.dateTime({first.msecs, first.utcOffsetSeconds}), true,
                                              QString(), QLatin1StringView(recentClipsType), nullptr);
        // The flag sits on the front file, whose path is derived from the row, so the row is built
        // unflagged and corrected before the list sees it.
        row->flagged = isFlagged(frontFileURL(*row));
        list_.addObject(std::move(row));
    };
    // Both point into `minutes`, which must not change while the loop runs.
    const FoundMinute* groupStart = nullptr;
    const FoundMinute* previous = nullptr;
    for (const FoundMinute& minute : minutes) {
        // `previous` is set whenever groupStart is, since both are assigned in the same pass. A
        // minute exactly one gap later starts a new row, as in runFiles of FileOperations.cpp;
        // change the two together.
        if (groupStart && minute.msecs - recentGroupGapMSecs >= previous->msecs) {
            addRow(*groupStart);
            groupStart = nullptr;
        }
        if (!groupStart)
            groupStart = &minute;
        previous = &minute;
    }
    // No later minute closes the last group, so it gets its row here.
    if (groupStart)
        addRow(*groupStart);
}

} // namespace camdeck
