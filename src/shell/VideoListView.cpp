// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/VideoListView.h"

#include "library/VideoListController.h"
#include "shell/VideoTableModel.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

namespace camdeck {

VideoListView::VideoListView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(26);
    setIconSize(QSize(20, 20));
}

void VideoListView::setVideoModel(VideoTableModel* model, VideoListController* list) {
    videoModel_ = model;
    list_ = list;
    // Before the selection model exists, so this sees the selection as it was before the removal.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &VideoListView::noteRemoval);
    setModel(model);
    model->setSelectionQuery([this](int row) { return isRowSelected(row); });
    connect(model, &VideoTableModel::rowsRearranged, this, &VideoListView::showControllerSelection);
    connect(list, &VideoListController::selectionChanged, this, &VideoListView::showControllerSelection);
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { removalGap_ = -1; });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { removalGap_ = -1; });
    // After a sort the selected row may be far away; keep it in sight.
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] {
        removalGap_ = -1;
        if (isRowSelected(currentIndex().row()))
            scrollTo(currentIndex());
    });

    auto* header = horizontalHeader();
    header->setSectionResizeMode(VideoTableModel::flagColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(VideoTableModel::eventIconColumn, QHeaderView::Fixed);
    header->resizeSection(VideoTableModel::flagColumn, 28);
    header->resizeSection(VideoTableModel::eventIconColumn, 30);
    header->resizeSection(VideoTableModel::titleColumn, 180);
    header->setSectionResizeMode(VideoTableModel::cityColumn, QHeaderView::Stretch);
    header->resizeSection(VideoTableModel::typeColumn, 96);
    header->setHighlightSections(false);
}

std::vector<int> VideoListView::selectedRowNumbers() const {
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::ranges::sort(rows);
    return rows;
}

bool VideoListView::isRowSelected(int row) const {
    return selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
}

QMenu* VideoListView::menuForEvent(const QPoint& viewportPosition) {
    if (windowHasSheet())
        return nullptr;
    const int row = rowAt(viewportPosition.y());
    if (row >= 0 && !isRowSelected(row)) {
        selectionModel()->select(model()->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    return contextMenu_;
}

void VideoListView::contextMenuEvent(QContextMenuEvent* event) {
    if (QMenu* menu = menuForEvent(event->pos()))
        menu->popup(event->globalPos());
}

void VideoListView::keyPressEvent(QKeyEvent* event) {
    // Space, comma, period and the left and right arrows are the window's playback keys. The list
    // selects whole rows, so it has no use for them (the table would move a hidden current cell).
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Comma:
    case Qt::Key_Period:
    case Qt::Key_Left:
    case Qt::Key_Right:
        event->ignore();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (event->modifiers() == Qt::NoModifier && selectRowAtRemovalGap(event->key() == Qt::Key_Down)) {
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

bool VideoListView::selectRowAtRemovalGap(bool down) {
    if (removalGap_ < 0 || !model() || model()->rowCount() == 0 || !selectedRowNumbers().empty())
        return false;
    // The selected rows were removed: Down takes the row that followed them, Up the one before.
    const int row = std::clamp(down ? removalGap_ : removalGap_ - 1, 0, model()->rowCount() - 1);
    const QModelIndex index = model()->index(row, std::max(currentIndex().column(), 0));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    return true;
}

void VideoListView::noteRemoval(const QModelIndex&, int first, int last) {
    const std::vector<int> selected = selectedRowNumbers();
    if (std::ranges::any_of(selected, [&](int row) { return row >= first && row <= last; }))
        removalGap_ = first; // the row that follows them will stand at `first`
    else if (removalGap_ > last)
        removalGap_ -= last - first + 1;
}

QModelIndex VideoListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if ((action != MoveUp && action != MoveDown) || !model() || model()->rowCount() == 0)
        return QTableView::moveCursor(action, modifiers);
    const int lastRow = model()->rowCount() - 1;
    const int column = std::max(currentIndex().column(), 0);
    const std::vector<int> selected = selectedRowNumbers();
    if (!selected.empty() && !isRowSelected(currentIndex().row())) {
        // The selection was set without moving the current row: go on from the selection.
        const int row = action == MoveDown ? selected.back() + 1 : selected.front() - 1;
        return model()->index(std::clamp(row, 0, lastRow), column);
    }
    return QTableView::moveCursor(action, modifiers);
}

void VideoListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (mirroring_ || !list_ || !videoModel_ || videoModel_->isSyncing())
        return;
    if (!selectedRowNumbers().empty())
        removalGap_ = -1;
    // Rows that were selected and rows that are now selected get their icons at once.
    QList<int> rows;
    for (int row : list_->selectionIndexes())
        rows << row;
    const std::vector<int> now = selectedRowNumbers();
    for (int row : now)
        if (!rows.contains(row))
            rows << row;
    videoModel_->refreshSelectionColumns(rows);

    mirroring_ = true;
    list_->setSelectionIndexes(now);
    mirroring_ = false;
    emit selectionDidChange();
}

void VideoListView::showControllerSelection() {
    if (mirroring_ || !list_ || !selectionModel())
        return;
    mirroring_ = true;
    QItemSelection selection;
    for (int row : list_->selectionIndexes())
        selection.select(model()->index(row, 0), model()->index(row, model()->columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    mirroring_ = false;
    viewport()->update();
}

bool VideoListView::windowHasSheet() const {
    const QWidget* top = window();
    for (const QDialog* dialog : top->findChildren<QDialog*>())
        if (dialog->isVisible() &&
            (dialog->windowModality() != Qt::NonModal || dialog->property("sheet").toBool()))
            return true;
    return false;
}

} // namespace camdeck
