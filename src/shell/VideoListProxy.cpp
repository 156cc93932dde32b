// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/VideoListProxy.h"

#include "shell/VideoTableModel.h"

namespace camdeck {

VideoListProxy::VideoListProxy(VideoTableModel& source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
    setSourceModel(&source);
    sort(columnOf(sort_.key), sort_.order);
}

void VideoListProxy::setFilter(const ListFilter& filter) {
    if (filter == filter_)
        return;
    filter_ = filter;
    invalidateFilter();
}

void VideoListProxy::setListSort(const ListSort& sort) {
    sort_ = sort;
    // Each key has a column of its own, so a new key or direction always sorts again.
    QSortFilterProxyModel::sort(columnOf(sort.key), sort.order);
}

int VideoListProxy::columnOf(SortKey key) {
    switch (key) {
    case SortKey::location:
        return VideoTableModel::cityColumn;
    case SortKey::type:
        return VideoTableModel::typeColumn;
    case SortKey::date:
        break;
    }
    return VideoTableModel::titleColumn;
}

const TableRowPtr& VideoListProxy::rowAt(int row) const {
    return source_.rowAt(mapToSource(index(row, 0)).row());
}

std::vector<TableRowPtr> VideoListProxy::shownRows() const {
    std::vector<TableRowPtr> rows;
    rows.reserve(size_t(rowCount()));
    for (int row = 0; row < rowCount(); ++row)
        rows.push_back(rowAt(row));
    return rows;
}

int VideoListProxy::rowOf(const TableRowPtr& row) const {
    for (int i = 0; i < source_.rowCount(); ++i)
        if (source_.rowAt(i) == row)
            return mapFromSource(source_.index(i, 0)).row();
    return -1;
}

bool VideoListProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    return !sourceParent.isValid() && filter_.accepts(*source_.rowAt(sourceRow));
}

bool VideoListProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    if (const int order = compareRows(sort_.key, *source_.rowAt(left.row()), *source_.rowAt(right.row())))
        return order < 0;
    // Equal rows by the scan's order. Descending sorts ask with the two swapped, so the answer is
    // swapped too: the scan's order then holds in both directions, and no two rows are ever equal,
    // which keeps a row's place when its own data changes under a dynamic sort.
    return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
}

} // namespace camdeck
