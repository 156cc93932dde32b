// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The video list controller: every row of the scan (the content), an optional filter predicate, the
// sort descriptors, the arranged rows (the content that passes the predicate, in sort order: what the
// list shows) and the selection. Every change rearranges at once; selected rows stay selected as
// long as they stay arranged.

#include "library/ListPredicate.h"
#include "library/TableRow.h"

#include <QObject>
#include <optional>
#include <vector>

namespace camdeck {

class VideoListController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Changes between these two are arranged once, at the end (a scan adds thousands of rows); the
    // arranged rows keep their old state until then. Pairs nest.
    void beginUpdates() { ++updateDepth_; }
    void endUpdates();

    const std::vector<TableRowPtr>& content() const { return content_; }
    void setContent(std::vector<TableRowPtr> rows);

    // Adding a row clears the filter predicate, as the list controller always has.
    void addObject(TableRowPtr row);
    void removeObject(const TableRowPtr& row);
    void removeObjects(const std::vector<TableRowPtr>& rows);
    void removeAllArranged();

    const std::optional<ListPredicate>& filterPredicate() const { return predicate_; }
    void setFilterPredicate(std::optional<ListPredicate> predicate);

    const std::vector<SortDescriptor>& sortDescriptors() const { return sortDescriptors_; }
    void setSortDescriptors(std::vector<SortDescriptor> descriptors);

    const std::vector<TableRowPtr>& arrangedObjects() const { return arranged_; }

    // Indexes into the arranged rows, ascending. Out-of-range indexes are dropped.
    std::vector<int> selectionIndexes() const;
    void setSelectionIndexes(const std::vector<int>& indexes);
    // The selected rows in arranged order.
    std::vector<TableRowPtr> selectedObjects() const;
    int indexOfArranged(const TableRowPtr& row) const;

signals:
    void arrangedObjectsChanged();
    void selectionChanged();

private:
    void rearrange();
    bool isSelected(const TableRowPtr& row) const;

    std::vector<TableRowPtr> content_;
    std::optional<ListPredicate> predicate_;
    std::vector<SortDescriptor> sortDescriptors_;
    std::vector<TableRowPtr> arranged_;
    std::vector<TableRowPtr> selected_; // kept in arranged order
    int updateDepth_ = 0;
    bool needsRearrange_ = false;
};

} // namespace camdeck
