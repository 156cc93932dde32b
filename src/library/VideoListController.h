// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every video of the scan, in the order the scan found them. What the list shows of them (the filter,
// the order and the selection) belongs to the list's models and view, not to this.

#include "library/TableRow.h"

#include <QObject>
#include <vector>

namespace camdeck {

class VideoListController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Changes between these two are announced once, at the end (a scan adds thousands of rows). Pairs
    // nest.
    void beginUpdates() { ++updateDepth_; }
    void endUpdates();

    const std::vector<TableRowPtr>& content() const { return content_; }
    void setContent(std::vector<TableRowPtr> rows);

    void addObject(TableRowPtr row);
    void removeObject(const TableRowPtr& row);
    void removeObjects(const std::vector<TableRowPtr>& rows);
    void removeAll();

signals:
    // The rows changed: rows came or went, or a row's field (its flag) changed. Anyone who changes a
    // row's field sends it.
    void contentChanged();

private:
    void changed();

    std::vector<TableRowPtr> content_;
    int updateDepth_ = 0;
    bool pendingChange_ = false;
};

} // namespace camdeck
