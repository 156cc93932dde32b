#pragma once
// The commands on the selected videos: toggle their flags, delete their footage, and which file
// stands for each of them. No windows here; the shell asks for confirmation and shows errors.

#include "library/TableRow.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace camdeck {

class VideoListController;

// The event folder, or the front file of a Recent Clips video's first minute.
QString flagTarget(const TableRow& row);

// Each row on its own: label 7 becomes 0 and anything else 7. A target that cannot be read is left
// alone; a failed write is ignored (the row shows the new state until the next scan).
void toggleFlags(const std::vector<TableRowPtr>& rows);

struct DeletionTexts {
    QString messageText;
    QString informativeText;
};
// The confirmation's texts for a number of selected videos; none for zero.
std::optional<DeletionTexts> deletionTexts(int selectedCount);

// The four base camera files of every minute of a Recent Clips video, in removal order (front, back,
// right, left per minute); none when its folder cannot be listed.
std::optional<QStringList> recentVideoFiles(const TableRow& row);

struct DeletionResult {
    bool finished = true; // false when a failure stopped the deletion before the last row
    QString error;        // what to tell the user; empty when nothing is to be shown
};

// Deletes the rows' footage in order, each row's sidecars with it, and takes each row whose footage
// is gone out of the list, calling afterRemoval after every removed row. A row whose footage could not
// all be removed stays listed and stops the deletion, so list and drive stay in step.
// `removeItem` removes one file or folder with its sidecar (the drive's; tests put failures in).
using ItemRemover = std::function<bool(const QString& path, QString* error)>;
DeletionResult deleteRows(VideoListController& list, const std::vector<TableRowPtr>& rows,
                          const std::function<void()>& afterRemoval, const ItemRemover& removeItem = {});

} // namespace camdeck
