#include "library/VideoListController.h"

#include <algorithm>

namespace camdeck {

void VideoListController::addObject(TableRowPtr row) {
    content_.push_back(std::move(row));
    rearrange();
}

void VideoListController::removeObjects(const std::vector<TableRowPtr>& rows) {
    std::erase_if(content_, [&](const TableRowPtr& r) { return std::ranges::find(rows, r) != rows.end(); });
    rearrange();
}

void VideoListController::removeAllArranged() {
    removeObjects(std::vector<TableRowPtr>(arranged_));
}

void VideoListController::rearrange() {
    arranged_ = content_;
    emit arrangedObjectsChanged();
}

}  // namespace camdeck
