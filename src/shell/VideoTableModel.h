// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list's columns over every row of the list controller, in the order the scan found them: the
// flag (through "FlagValueTransformer"), the title, the type icon ("eventIcon", always column 2), the
// city and the type. What is shown of them, in which order, is VideoListProxy's.
//
// The model keeps its own copy of the rows and brings it to the controller's by the narrowest change
// that will do (rows changed in place, rows removed, rows added, rows moved), so the view's
// selection, current row and scroll position follow the rows instead of being reset.

#include "library/FootageDamage.h"
#include "library/VideoListController.h"

#include <QAbstractTableModel>

namespace camdeck {

class VideoTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { flagColumn = 0, titleColumn = 1, eventIconColumn = 2, cityColumn = 3, typeColumn = 4 };
    static constexpr int columnCountValue = 5;

    explicit VideoTableModel(VideoListController& list, QObject* parent = nullptr);

    // The column's identifier, as the interface names it ("eventIcon" for column 2).
    static QString columnIdentifier(int column);
    // A row's type as the list shows it, in the user's language; the row keeps the words the filters
    // and the sort compare.
    static QString shownType(const QString& type);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const TableRowPtr& rowAt(int row) const { return rows_.at(row); }

private:
    mutable DamagedFilesCache damagedFiles_;
    void syncWithContent();
    void removeRowsMissingFrom(const std::vector<TableRowPtr>& next);
    void appendRowsNewIn(const std::vector<TableRowPtr>& next);
    void moveRowsInto(const std::vector<TableRowPtr>& next);

    VideoListController& list_;
    std::vector<TableRowPtr> rows_; // what the views were last told
};

} // namespace camdeck
