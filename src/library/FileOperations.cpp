#include "library/FileOperations.h"

#include "library/Diagnostics.h"
#include "library/DirectoryListing.h"
#include "library/FileNameFormatters.h"
#include "library/FlagState.h"
#include "library/ValidFiles.h"
#include "library/VideoListController.h"
#include "platform/FileLabels.h"

#include <QFileInfo>
#include <algorithm>

namespace camdeck {

QString flagTarget(const TableRow& row) {
    return row.recent ? frontFileURL(row) : row.url;
}

void toggleFlags(const std::vector<TableRowPtr>& rows) {
    for (const auto& row : rows) {
        const QString target = flagTarget(*row);
        const auto metadata = platform::readFileMetadata(target);
        if (!metadata)
            continue;
        int newLabel = flaggedLabelNumber;
        if (metadata->labelNumber == flaggedLabelNumber) {
            printDiagnostic(QStringLiteral("already flagged"));
            row->flagged = false;
            newLabel = unflaggedLabelNumber;
        } else {
            printDiagnostic(QStringLiteral("not flagged"));
            row->flagged = true;
        }
        platform::writeLabelNumber(target, newLabel);
    }
}

std::optional<DeletionTexts> deletionTexts(int selectedCount) {
    if (selectedCount <= 0)
        return std::nullopt;
    if (selectedCount == 1)
        return DeletionTexts{
            QStringLiteral("Video will be permanently deleted"),
            QStringLiteral("This can not be undone. Are you sure you want to delete the selected video?")};
    return DeletionTexts{
        QStringLiteral("Videos will be permanently deleted"),
        QStringLiteral("This can not be undone. Are you sure you want to delete the selected videos?")};
}

std::optional<QStringList> recentVideoFiles(const TableRow& row) {
    const QFileInfo info(row.url);
    const FileNameFormatters formatters;
    const auto start = formatters.stampMSecs(info.fileName());
    const auto listing = listDirectoryPaths(info.path());
    if (!listing)
        return std::nullopt;
    auto minutes = findMinutes(QStringList(listing->begin(), listing->end()), formatters);
    std::ranges::stable_sort(minutes, {}, &FoundMinute::msecs);

    static const char* const suffixes[] = {"-front.mp4", "-back.mp4", "-right_repeater.mp4",
                                           "-left_repeater.mp4"};
    QStringList files;
    std::optional<qint64> lastTaken;
    for (const auto& minute : minutes) {
        if (!start || minute.msecs < *start)
            continue;
        if (lastTaken && !(minute.msecs - recentGroupGapMSecs < *lastTaken))
            break;
        lastTaken = minute.msecs;
        for (const char* suffix : suffixes)
            files << minute.url + QLatin1String(suffix);
    }
    return files;
}

namespace {

// Removes what exists of the files, with their sidecars. Files that are not there count as gone.
bool removeFiles(const QStringList& files, const ItemRemover& removeItem, QString* error) {
    bool allGone = true;
    for (const QString& file : files) {
        const QFileInfo info(file);
        if (!info.exists() && !info.isSymLink())
            continue;
        QString failure;
        if (!removeItem(file, &failure)) {
            allGone = false;
            if (error && error->isEmpty())
                *error = QStringLiteral("“%1” could not be deleted. %2").arg(info.fileName(), failure);
        }
    }
    return allGone;
}

} // namespace

DeletionResult deleteRows(VideoListController& list, const std::vector<TableRowPtr>& rows,
                          const std::function<void()>& afterRemoval, const ItemRemover& removeItem) {
    const ItemRemover remove = removeItem ? removeItem : [](const QString& path, QString* error) {
        return platform::removeItem(path, error);
    };
    for (const auto& row : rows) {
        QString error;
        if (!row->recent) {
            QString failure;
            if (!remove(row->url, &failure) && QFileInfo::exists(row->url)) {
                error = QStringLiteral("“%1” could not be deleted. %2")
                            .arg(QFileInfo(row->url).fileName(), failure);
                return {false, error};
            }
        } else {
            const auto files = recentVideoFiles(*row);
            if (!files)
                return {false, {}};
            if (!removeFiles(*files, remove, &error))
                return {false, error};
        }
        list.removeObject(row);
        if (afterRemoval)
            afterRemoval();
    }
    return {};
}

} // namespace camdeck
