// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list's columns over the controller's arranged rows: the flag (through "FlagValueTransformer"),
// the title, the type icon ("eventIcon", always column 2), the city and the type. Which rows are
// selected comes from the view, because the icon and the type text follow the selection.
//
// The model keeps its own copy of the arranged rows and brings it to the controller's by the
// narrowest change that will do (rows changed in place, rows removed, rows added, rows moved), so
// the view's selection, current row and scroll position follow the rows instead of being reset.

#include "library/FootageDamage.h"
#include "library/VideoListController.h"

#include <QAbstractTableModel>
#include <functional>

namespace camdeck {

class VideoTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { flagColumn = 0, titleColumn = 1, eventIconColumn = 2, cityColumn = 3, typeColumn = 4 };
    static constexpr int columnCountValue = 5;

    explicit VideoTableModel(VideoListController& list, QObject* parent = nullptr);

    void setSelectionQuery(std::function<bool(int row)> isSelected) { isSelected_ = std::move(isSelected); }

    // The column's identifier, as the interface names it ("eventIcon" for column 2).
    static QString columnIdentifier(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Redraws only the columns that follow the selection, for the given rows.
    void refreshSelectionColumns(const QList<int>& rows);

    const TableRowPtr& rowAt(int row) const { return rows_.at(row); }

    // True while the model is catching up with the controller: selection changes the view sees then
    // come from rows moving or going, not from the user.
    bool isSyncing() const { return syncing_; }

signals:
    // After the model caught up with a rearrangement of the controller's rows.
    void rowsRearranged();

private:
    mutable DamagedFilesCache damagedFiles_;
    bool selected(int row) const { return isSelected_ && isSelected_(row); }
    void syncWithArrangedRows();
    void removeRowsMissingFrom(const std::vector<TableRowPtr>& next);
    void appendRowsNewIn(const std::vector<TableRowPtr>& next);
    void moveRowsInto(const std::vector<TableRowPtr>& next);

    VideoListController& list_;
    std::vector<TableRowPtr> rows_; // what the views were last told
    std::function<bool(int)> isSelected_;
    bool syncing_ = false;
};

} // namespace camdeck
