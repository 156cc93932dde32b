// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/VideoListController.h"

#include <unordered_set>

namespace camdeck {

// Keeps the row list and sends changes to it through changed(), which emits at once or, between
// beginUpdates and endUpdates, only marks a change as pending.
void VideoListController::setContent(std::vector<TableRowPtr> rows) {
    content_ = std::move(rows);
    changed();
}

void VideoListController::addObject(TableRowPtr row) {
    content_.push_back(std::move(row));
    changed();
}

void VideoListController::removeObject(const TableRowPtr& row) {
    removeObjects({row});
}

void VideoListController::removeObjects(const std::vector<TableRowPtr>& rows) {
    // Rows are matched by object identity, not by their contents.
    std::unordered_set<const TableRow*> gone;
    for (const auto& row : rows)
        gone.insert(row.get());
    std::erase_if(content_, [&](const TableRowPtr& r) { return gone.contains(r.get()); });
    changed();
}

void VideoListController::removeAll() {
    setContent({});
}

void VideoListController::endUpdates() {
    // An end without a begin does nothing. At depth 2 the first end stays silent; the second
    // reaches 0 and announces a pending change.
    if (updateDepth_ > 0 && --updateDepth_ == 0 && pendingChange_)
        changed();
}

void VideoListController::changed() {
    if (updateDepth_ > 0) {
        pendingChange_ = true;
        return;
    }
    pendingChange_ = false;
    emit contentChanged();
}

} // namespace camdeck
