// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the list shows of the table model: the rows the filter accepts, in the sort's order. Rows that
// sort as equal keep the order the scan found them in, in either direction.

#include "library/ListFilter.h"
#include "library/ListSort.h"

#include <QSortFilterProxyModel>
#include <vector>

namespace camdeck {

class VideoTableModel;

class VideoListProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit VideoListProxy(VideoTableModel& source, QObject* parent = nullptr);

    const ListFilter& filter() const { return filter_; }
    void setFilter(const ListFilter& filter);
    const ListSort& listSort() const { return sort_; }
    // Sorts on the key's column, so the header shows which one.
    void setListSort(const ListSort& sort);

    const TableRowPtr& rowAt(int row) const;
    // The rows shown, in order.
    std::vector<TableRowPtr> shownRows() const;
    // Where a row is shown; -1 when it is not.
    int rowOf(const TableRowPtr& row) const;

    static int columnOf(SortKey key);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    VideoTableModel& source_;
    ListFilter filter_;
    ListSort sort_;
};

} // namespace camdeck
