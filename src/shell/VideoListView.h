// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The video list. It keeps the list controller's selection and its own in step, redraws the icon and
// type of the rows whose selection changes, and opens the context menu on the row under the pointer.

#include <QTableView>
#include <vector>

class QMenu;

namespace camdeck {

class VideoListController;
class VideoTableModel;

class VideoListView : public QTableView {
    Q_OBJECT
public:
    explicit VideoListView(QWidget* parent = nullptr);

    void setVideoModel(VideoTableModel* model, VideoListController* list);
    void setContextMenu(QMenu* menu) { contextMenu_ = menu; }

    // The menu for a right click at a point of the viewport, or none while a sheet is attached to the
    // window. A row under the point that is not selected becomes the only selected row.
    QMenu* menuForEvent(const QPoint& viewportPosition);

    std::vector<int> selectedRowNumbers() const;
    bool isRowSelected(int row) const;

signals:
    // The user changed the selection (the controller already holds it).
    void selectionDidChange();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void showControllerSelection();
    void noteRemoval(const QModelIndex& parent, int first, int last);
    bool selectRowAtRemovalGap(bool down);
    bool windowHasSheet() const;

    VideoTableModel* videoModel_ = nullptr;
    VideoListController* list_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    bool mirroring_ = false; // copying the controller's selection into the view: no handlers
    // Where removed rows were when they took the selection with them, so Up and Down go on from
    // there; -1 otherwise.
    int removalGap_ = -1;
};

} // namespace camdeck
