// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands on the selected videos: toggle their flags, delete their footage, and which file
// stands for each of them. No windows here; the shell asks for confirmation and shows errors.
//
// Each command is a file step per row, which may run on a worker thread (a slow USB drive must not
// freeze the window), and one change of the list at the end: the list is rearranged and the days are
// counted once per command, not once per row.

#include "library/FileNameFormatters.h"
#include "library/TableRow.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace camdeck {

class VideoListController;

// The event folder, or the front file of a Recent Clips video's first minute.
QString flagTarget(const TableRow& row);

// What the file manager shows for a video: its flag target, or for a Recent Clips video whose first
// minute has no front file, the first camera file that minute does have.
QString revealTarget(const TableRow& row);

// The file step of a flag toggle. Reads only the row's immutable fields, so it may run off the
// interface thread; the caller sets the row's `flagged` from the outcome.
struct FlagToggle {
    enum class Outcome { written, unreadable, failed };
    Outcome outcome = Outcome::unreadable;
    bool flagged = false; // the state on the drive now, when written
    QString error;        // why the label could not be written (the system's reason), when failed
};
// Label 7 becomes 0 and anything else 7. A target that cannot be read is left alone.
FlagToggle toggleFlag(const TableRow& row);

// Each row on its own, in order, on this thread: a row shows its new state only when the drive took
// it. Returns the errors of the rows that could not be written, one line each.
QStringList toggleFlags(const std::vector<TableRowPtr>& rows);

// What deleting videos removes from the drive.
struct DeletionSize {
    int files = 0;
    qint64 bytes = 0; // of the regular files; a link counts as a file of no size, never followed
};
// Every file in each event folder and each Recent Clips video's camera files that are there; each
// Recent Clips folder is listed once.
DeletionSize deletionSize(const std::vector<TableRowPtr>& rows);

struct DeletionTexts {
    QString messageText;
    QString informativeText;
};
// The confirmation's texts: the video by its title (or how many videos), the number of files and
// their size, and that it cannot be undone. None for no video.
std::optional<DeletionTexts> deletionTexts(const std::vector<TableRowPtr>& rows, const DeletionSize& size);

// The four base camera files of every minute of a Recent Clips video, in removal order (front, back,
// right, left per minute); none when its folder cannot be listed.
std::optional<QStringList> recentVideoFiles(const TableRow& row);

// Removes one file or folder with its sidecar, with the system's reason on failure (the drive's;
// tests put failures in).
using ItemRemover = std::function<bool(const QString& path, QString* error)>;

// The file step of deleting rows, one row at a time. Each Recent Clips folder is listed once per
// deletion, not once per row: a RecentClips folder holds thousands of files. Not thread-safe; one
// deletion, on one thread.
class FootageDeletion {
public:
    explicit FootageDeletion(ItemRemover removeItem = {});

    enum class Outcome { removed, failed, unlisted };
    struct RowResult {
        Outcome outcome;
        QString error; // what to tell the user, with the system's reason; empty when nothing is to be shown
    };
    // Removes the row's footage. `removed`: nothing of it is left, so the row leaves the list. `failed`:
    // something stayed; `unlisted`: its folder could not be listed. Both stop the deletion.
    RowResult deleteFootage(const TableRow& row);

private:
    struct FolderMinutes;
    const FolderMinutes* minutesOf(const QString& folder);

    ItemRemover removeItem_;
    FileNameFormatters formatters_; // made once: the zone in force when the deletion began
    QHash<QString, std::shared_ptr<FolderMinutes>> folders_;
};

struct DeletionResult {
    bool finished = true; // false when a failure stopped the deletion before the last row
    QString error;        // what to tell the user; empty when nothing is to be shown
};

// Deletes the rows' footage in order on this thread, each row's sidecars with it, then takes the rows
// whose footage is gone out of the list in one change and calls afterRemoval once. A row whose footage
// could not all be removed stays listed and stops the deletion, so list and drive stay in step.
DeletionResult deleteRows(VideoListController& list, const std::vector<TableRowPtr>& rows,
                          const std::function<void()>& afterRemoval, const ItemRemover& removeItem = {});

} // namespace camdeck
