// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/VideoListController.h"

#include <algorithm>
#include <unordered_set>

namespace camdeck {

void VideoListController::setContent(std::vector<TableRowPtr> rows) {
    content_ = std::move(rows);
    rearrange();
}

void VideoListController::addObject(TableRowPtr row) {
    content_.push_back(std::move(row));
    predicate_.reset();
    rearrange();
}

void VideoListController::removeObject(const TableRowPtr& row) {
    removeObjects({row});
}

void VideoListController::removeObjects(const std::vector<TableRowPtr>& rows) {
    const std::unordered_set<const TableRow*> gone = [&] {
        std::unordered_set<const TableRow*> set;
        for (const auto& row : rows)
            set.insert(row.get());
        return set;
    }();
    std::erase_if(content_, [&](const TableRowPtr& r) { return gone.contains(r.get()); });
    rearrange();
}

void VideoListController::removeAllArranged() {
    removeObjects(std::vector<TableRowPtr>(arranged_));
}

void VideoListController::setFilterPredicate(std::optional<ListPredicate> predicate) {
    predicate_ = std::move(predicate);
    rearrange();
}

void VideoListController::setSortDescriptors(std::vector<SortDescriptor> descriptors) {
    sortDescriptors_ = std::move(descriptors);
    rearrange();
}

std::vector<int> VideoListController::selectionIndexes() const {
    std::vector<int> indexes;
    for (const auto& row : selected_)
        indexes.push_back(indexOfArranged(row));
    return indexes;
}

void VideoListController::setSelectionIndexes(const std::vector<int>& indexes) {
    std::vector<TableRowPtr> chosen;
    for (int i = 0; i < int(arranged_.size()); ++i)
        if (std::ranges::find(indexes, i) != indexes.end())
            chosen.push_back(arranged_[i]);
    if (chosen.size() == selected_.size() &&
        std::ranges::all_of(chosen, [this](const TableRowPtr& r) { return isSelected(r); })) {
        selected_ = std::move(chosen);
        return;
    }
    selected_ = std::move(chosen);
    emit selectionChanged();
}

std::vector<TableRowPtr> VideoListController::selectedObjects() const {
    return selected_;
}

int VideoListController::indexOfArranged(const TableRowPtr& row) const {
    const auto it = std::ranges::find(arranged_, row);
    return it == arranged_.end() ? -1 : int(it - arranged_.begin());
}

bool VideoListController::isSelected(const TableRowPtr& row) const {
    return std::ranges::find(selected_, row) != selected_.end();
}

void VideoListController::endUpdates() {
    if (updateDepth_ > 0 && --updateDepth_ == 0 && needsRearrange_)
        rearrange();
}

void VideoListController::rearrange() {
    if (updateDepth_ > 0) {
        needsRearrange_ = true;
        return;
    }
    needsRearrange_ = false;
    std::vector<TableRowPtr> arranged;
    for (const auto& row : content_)
        if (!predicate_ || predicate_->evaluate(*row))
            arranged.push_back(row);
    // Stable, so rows equal under the descriptors keep the order they were added in.
    std::ranges::stable_sort(arranged, [this](const TableRowPtr& a, const TableRowPtr& b) {
        for (const auto& descriptor : sortDescriptors_) {
            if (const int order = descriptor.compare(*a, *b); order != 0)
                return order < 0;
        }
        return false;
    });
    arranged_ = std::move(arranged);

    std::vector<TableRowPtr> stillSelected;
    for (const auto& row : arranged_)
        if (isSelected(row))
            stillSelected.push_back(row);
    // The same rows in another order are the same selection.
    const bool selectionChangedNow =
        stillSelected.size() != selected_.size() ||
        !std::ranges::all_of(stillSelected, [this](const TableRowPtr& r) { return isSelected(r); });
    selected_ = std::move(stillSelected);
    emit arrangedObjectsChanged();
    if (selectionChangedNow)
        emit selectionChanged();
}

} // namespace camdeck
