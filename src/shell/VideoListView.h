// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The video list over VideoListProxy. Its selection model is the list's one selection: whatever
// reads the selected videos reads them here. Up and Down go on from the selection, also after the
// selected rows were deleted, Home and End go to the first and the last row, and the context menu
// opens on the row under the pointer.

#include "library/TableRow.h"

#include <QTableView>
#include <vector>

class QMenu;

namespace camdeck {

class VideoListProxy;

class VideoListView : public QTableView {
    Q_OBJECT
public:
    explicit VideoListView(QWidget* parent = nullptr);

    void setVideoModel(VideoListProxy* model);
    VideoListProxy* videoModel() const { return videoModel_; }
    void setContextMenu(QMenu* menu) { contextMenu_ = menu; }

    // The menu for a right click at a point of the viewport, or none while a sheet is attached to the
    // window. A row under the point that is not selected becomes the only selected row.
    QMenu* menuForEvent(const QPoint& viewportPosition);

    QSize sizeHint() const override;

    std::vector<int> selectedRowNumbers() const;
    bool isRowSelected(int row) const;
    // The selected videos, in the list's order.
    std::vector<TableRowPtr> selectedRows() const;

signals:
    // The selection changed: by the user or the program, or because selected rows left the list.
    void selectedRowsChanged();
    // The selection changed other than by rows leaving or moving: what the player follows.
    void rowsChosen();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void noteRemoval(const QModelIndex& parent, int first, int last);
    bool selectRowAtRemovalGap(bool down);
    bool windowHasSheet() const;
    // Columns as wide as their texts need, in the current font and locale.
    void fitColumnsToText();
    int columnsWidth() const;

    VideoListProxy* videoModel_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    int cityWidth_ = 0;
    int rowsChanging_ = 0; // inside a removal, a reset or a move of the model's rows
    // Where removed rows were when they took the selection with them, so Up and Down go on from
    // there; -1 otherwise.
    int removalGap_ = -1;
};

} // namespace camdeck
