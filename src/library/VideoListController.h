#pragma once
// The video list controller: every row of the scan (the content), and the rows the list shows.
// The scan only adds rows; filtering, sorting and selection grow on top of this.

#include "library/TableRow.h"

#include <QObject>
#include <vector>

namespace camdeck {

class VideoListController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::vector<TableRowPtr>& content() const { return content_; }
    const std::vector<TableRowPtr>& arrangedObjects() const { return arranged_; }

    // Adding a row clears the filter predicate, as the list controller always has.
    void addObject(TableRowPtr row);
    void removeObjects(const std::vector<TableRowPtr>& rows);
    void removeAllArranged();

signals:
    void arrangedObjectsChanged();

private:
    void rearrange();

    std::vector<TableRowPtr> content_;
    std::vector<TableRowPtr> arranged_;
};

}  // namespace camdeck
