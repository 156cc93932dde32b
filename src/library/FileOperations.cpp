// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/FileOperations.h"

#include "library/Camera.h"
#include "library/DirectoryListing.h"
#include "library/FileNameFormatters.h"
#include "library/FlagState.h"
#include "library/ValidFiles.h"
#include "library/VideoListController.h"
#include "platform/FileLabels.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace camdeck {

// Carries out the flag and delete commands on table rows. An event row stands for its whole
// folder, but a Recent Clips row holds only its first minute, so its other files are found again
// by listing the folder, sorting the minutes and following the run from that stamp. The size shown
// beforehand and the deletion both rebuild the run this way. Deleting does the file steps first
// and changes the list once at the end.
QString flagTarget(const TableRow& row) {
    return row.recent ? frontFileURL(row) : row.url;
}

QString revealTarget(const TableRow& row) {
    const QString target = flagTarget(row);
    if (!row.recent || QFileInfo::exists(target))
        return target;
    for (const Camera camera : realCameras)
        if (const QString file = row.url + cameraSuffix(camera); QFileInfo::exists(file))
            return file;
    // No camera file of that minute is there, so the caller still gets the front file's path,
    // though nothing exists at it.
    return target;
}

// The new state is derived from the label just read from the drive, not from row.flagged, so a row
// that is out of date still toggles what is really there. After a failed write, `flagged` carries
// the state read before it.
FlagToggle toggleFlag(const TableRow& row) {
    const QString target = flagTarget(row);
    const auto metadata = platform::readFileMetadata(target);
    if (!metadata)
        return {};
    const bool wasFlagged = metadata->labelNumber == flaggedLabelNumber;
    QString error;
    if (!platform::writeLabelNumber(target, wasFlagged ? unflaggedLabelNumber : flaggedLabelNumber, &error))
        return {FlagToggle::Outcome::failed, wasFlagged, error};
    return {FlagToggle::Outcome::written, !wasFlagged, {}};
}

// A row whose target could not be read keeps its state and adds no error; only failed writes are
// reported.
QStringList toggleFlags(const std::vector<TableRowPtr>& rows) {
    QStringList errors;
    for (const auto& row : rows) {
        const FlagToggle toggle = toggleFlag(*row);
        if (toggle.outcome == FlagToggle::Outcome::written)
            row->flagged = toggle.flagged;
        else if (toggle.outcome == FlagToggle::Outcome::failed)
            errors << toggle.error;
    }
    return errors;
}

namespace {

// The files of the run of minutes that starts at `start`: every later minute is taken while it is less
// than the grouping gap after the one taken before it.
QStringList runFiles(const std::vector<FoundMinute>& minutes, std::optional<qint64> start) {
    QStringList files;
    if (!start)
        return files;
    // The binary search needs the minutes in ascending order, which sortedMinutesIn provides.
    auto it = std::ranges::lower_bound(minutes, *start, {}, &FoundMinute::msecs);
    std::optional<qint64> lastTaken;
    for (; it != minutes.end(); ++it) {
        // The gap is measured from the last minute taken, not from the start, so a run can be much
        // longer than the gap. With a gap of G, minutes at 0, G-1 and 2G-2 are one run, and one at
        // 3G-2 ends it because it lies exactly G later. LibraryScan::buildRecentRows splits rows
        // at the same boundary; if the two differed, deleting a row would take another row's files
        // or leave some of its own.
        if (lastTaken && !(it->msecs - recentGroupGapMSecs < *lastTaken))
            break;
        lastTaken = it->msecs;
        // Every camera's file, so that no pillar file is left behind as an orphan.
        for (const Camera camera : realCameras)
            files << it->url + cameraSuffix(camera);
    }
    return files;
}

std::optional<std::vector<FoundMinute>> sortedMinutesIn(const QString& folder,
                                                        const FileNameFormatters& formatters) {
    const auto listing = listDirectoryPaths(folder);
    if (!listing)
        return std::nullopt;
    auto minutes = findMinutes(QStringList(listing->begin(), listing->end()), formatters);
    std::ranges::stable_sort(minutes, {}, &FoundMinute::msecs);
    return minutes;
}

// Both values go in through one arg call, so a "%2" inside a file name is not taken for a
// placeholder.
QString deletionError(const QString& path, const QString& failure) {
    return QCoreApplication::translate("camdeck::FileOperations", "“%1” could not be deleted. %2")
        .arg(QFileInfo(path).fileName(), failure);
}

} // namespace

// row.url is the folder and stamp without a camera suffix, so its last part parses directly to the
// start of the run. A stamp that does not parse gives an empty list; no value at all means the
// folder could not be listed.
std::optional<QStringList> recentVideoFiles(const TableRow& row) {
    const QFileInfo info(row.url);
    const FileNameFormatters formatters;
    const auto minutes = sortedMinutesIn(info.path(), formatters);
    if (!minutes)
        return std::nullopt;
    return runFiles(*minutes, formatters.stampMSecs(info.fileName()));
}

DeletionSize deletionSize(const std::vector<TableRowPtr>& rows) {
    DeletionSize size;
    const auto count = [&size](const QFileInfo& file) {
        ++size.files;
        if (!file.isSymLink())
            size.bytes += file.size();
    };
    const FileNameFormatters formatters;
    QHash<QString, std::optional<std::vector<FoundMinute>>> folders;
    for (const TableRowPtr& row : rows) {
        if (!row->recent) {
            // Hidden and system files are included because the whole folder is to go. Linked
            // directories are not entered, since FollowSymlinks is not set.
            QDirIterator files(row->url, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDirIterator::Subdirectories);
            while (files.hasNext())
                count(files.nextFileInfo());
            continue;
        }
        const QFileInfo info(row->url);
        auto it = folders.find(info.path());
        // A failed listing is stored too, so the folder is not tried again for its other rows,
        // which then add nothing to the size.
        if (it == folders.end())
            it = folders.insert(info.path(), sortedMinutesIn(info.path(), formatters));
        if (!*it)
            continue;
        for (const QString& path : runFiles(**it, formatters.stampMSecs(info.fileName()))) {
            const QFileInfo file(path);
            // exists() follows a link and is false for a broken one, so links need the second test
            // to be counted.
            if (file.exists() || file.isSymLink())
                count(file);
        }
    }
    return size;
}

std::optional<DeletionTexts> deletionTexts(const std::vector<TableRowPtr>& rows, const DeletionSize& size) {
    if (rows.empty())
        return std::nullopt;
    // A literal context at each call: lupdate files a tr() of a free function under the bare namespace.
    const QString message =
        rows.size() == 1
            ? QCoreApplication::translate("camdeck::FileOperations", "Delete the video “%1”?")
                  .arg(rows.front()->title)
            : QCoreApplication::translate("camdeck::FileOperations", "Delete %1 videos?").arg(rows.size());
    const QString files =
        size.files == 1 ? QCoreApplication::translate("camdeck::FileOperations", "1 file")
                        : QCoreApplication::translate("camdeck::FileOperations", "%1 files").arg(size.files);
    return DeletionTexts{
        message, QCoreApplication::translate("camdeck::FileOperations",
                                             "%1 (%2) will be removed from the drive. This cannot be undone.")
                     .arg(files, QLocale().formattedDataSize(size.bytes))};
}

struct FootageDeletion::FolderMinutes {
    std::optional<std::vector<FoundMinute>> minutes; // none: the folder could not be listed
};

// An empty function, which is also the default of deleteRows, selects the platform's own removal.
FootageDeletion::FootageDeletion(ItemRemover removeItem) : removeItem_(std::move(removeItem)) {
    if (!removeItem_)
        removeItem_ = [](const QString& path, QString* error) { return platform::removeItem(path, error); };
}

// A null entry means the folder has not been listed yet; a failed listing is kept as an entry
// without minutes and is not retried. The returned pointer stays valid when the hash grows,
// because the entry itself lives behind the shared pointer.
const FootageDeletion::FolderMinutes* FootageDeletion::minutesOf(const QString& folder) {
    auto& cached = folders_[folder];
    if (!cached)
        cached = std::make_shared<FolderMinutes>(FolderMinutes{sortedMinutesIn(folder, formatters_)});
    return cached.get();
}

FootageDeletion::RowResult FootageDeletion::deleteFootage(const TableRow& row) {
    if (!row.recent) {
        QString failure;
        // A failed removal counts only while the folder is still there; one that is already gone
        // is reported as removed.
        if (!removeItem_(row.url, &failure) && QFileInfo::exists(row.url))
            return {Outcome::failed, deletionError(row.url, failure)};
        return {Outcome::removed, {}};
    }
    const QFileInfo info(row.url);
    const FolderMinutes* folder = minutesOf(info.path());
    if (!folder->minutes)
        return {Outcome::unlisted, {}};
    // A listing made before earlier rows went may name their files; what is not there counts as gone.
    QString error;
    for (const QString& file : runFiles(*folder->minutes, formatters_.stampMSecs(info.fileName()))) {
        // A link is not footage (the scan lists none) and nothing is removed through one.
        const QFileInfo fileInfo(file);
        if (!fileInfo.exists() || fileInfo.isSymLink())
            continue;
        QString failure;
        // A failure does not stop the remaining files of the run. The first error is the one kept,
        // and it alone makes the row count as failed.
        if (!removeItem_(file, &failure) && error.isEmpty())
            error = deletionError(file, failure);
    }
    return {error.isEmpty() ? Outcome::removed : Outcome::failed, error};
}

DeletionResult deleteRows(VideoListController& list, const std::vector<TableRowPtr>& rows,
                          const std::function<void()>& afterRemoval, const ItemRemover& removeItem) {
    // One object serves all rows, so rows from the same folder share its listing.
    FootageDeletion deletion(removeItem);
    std::vector<TableRowPtr> removed;
    DeletionResult result;
    for (const auto& row : rows) {
        const auto step = deletion.deleteFootage(*row);
        // If the second of three rows fails, the first leaves the list, the second and third stay,
        // and `finished` is false. An unlisted folder stops the loop in the same way but with an
        // empty error.
        if (step.outcome != FootageDeletion::Outcome::removed) {
            result = {false, step.error};
            break;
        }
        removed.push_back(row);
    }
    // This also runs after a failure, for the rows whose footage went before it. When nothing was
    // removed, neither the list nor the callback is touched.
    if (!removed.empty()) {
        list.removeObjects(removed);
        if (afterRemoval)
            afterRemoval();
    }
    return result;
}

} // namespace camdeck
