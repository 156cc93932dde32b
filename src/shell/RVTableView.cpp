/*
 * Shows the videos as a table of whole rows and keeps its selection equal to the one held by the
 * list controller. A change made in the view passes through selectionChanged() to the controller;
 * a change in the controller, or a rearranged model, comes back through showControllerSelection().
 * Both directions share the mirroring_ flag, which stops one from setting off the other.
 * setVideoModel() has to run before any of this works. The view also picks the rows a context menu
 * applies to and leaves the playback keys to the window.
 */
#include "shell/RVTableView.h"

#include "library/Diagnostics.h"
#include "library/VideoListController.h"
#include "shell/VideoTableModel.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

namespace camdeck {

RVTableView::RVTableView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(26);
    setIconSize(QSize(20, 20));
}

void RVTableView::setVideoModel(VideoTableModel* model, VideoListController* list) {
    videoModel_ = model;
    list_ = list;
    setModel(model);
    // Lets the model ask which rows are selected, answered from the view's own selection model and
    // not from the controller.
    model->setSelectionQuery([this](int row) { return isRowSelected(row); });
    connect(model, &VideoTableModel::rowsRearranged, this, &RVTableView::showControllerSelection);
    connect(list, &VideoListController::selectionChanged, this, &RVTableView::showControllerSelection);

    // The header has its columns only once the model is set, so they are sized after setModel().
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

// The rows come back in ascending order whatever order they were selected in, so back() is the
// lowest row on screen.
std::vector<int> RVTableView::selectedRowNumbers() const {
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::ranges::sort(rows);
    return rows;
}

bool RVTableView::isRowSelected(int row) const {
    return selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
}

// A click on a selected row keeps the whole selection, a click on another row selects that one
// alone: with rows 2, 3 and 5 selected, row 3 keeps all three and row 7 leaves just 7. Below the
// last row rowAt() gives -1 and the selection stays. An open sheet suppresses the menu.
QMenu* RVTableView::menuForEvent(const QPoint& viewportPosition) {
    if (windowHasSheet())
        return nullptr;
    const int row = rowAt(viewportPosition.y());
    if (row >= 0 && !isRowSelected(row)) {
        selectionModel()->select(model()->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // NoUpdate moves the current row along without touching the selection just made.
        selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    return contextMenu_;
}

void RVTableView::contextMenuEvent(QContextMenuEvent* event) {
    if (QMenu* menu = menuForEvent(event->pos()))
        menu->popup(event->globalPos());
}

void RVTableView::keyPressEvent(QKeyEvent* event) {
    // Space, comma and period are the window's playback keys; the list has no use for them.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Comma || event->key() == Qt::Key_Period) {
        // An ignored key event goes on to the parent widget.
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

// When this runs, the view holds the new selection and list_ still the old one. That is why the
// rows to refresh are gathered before the controller is updated: going from rows 1, 2 to rows 2, 3
// refreshes 1, 2 and 3.
void RVTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTableView::selectionChanged(selected, deselected);
    if (mirroring_ || !list_ || !videoModel_)
        return;
    // Rows that were selected and rows that are now selected get their icons at once.
    QList<int> rows;
    for (int row : list_->selectionIndexes())
        rows << row;
    const std::vector<int> now = selectedRowNumbers();
    for (int row : now)
        if (!rows.contains(row))
            rows << row;
    videoModel_->refreshSelectionColumns(rows);
    printDiagnostic(QString::number(now.empty() ? -1 : now.back()));

    // Storing the rows may make the controller send selectionChanged; the flag makes
    // showControllerSelection() ignore it.
    mirroring_ = true;
    list_->setSelectionIndexes(now);
    mirroring_ = false;
    emit selectionDidChange();
}

// Gathers all rows into one selection, each from the first column to the last, and applies it in a
// single step. Because mirroring_ is set, selectionChanged() returns early: nothing is written
// back and selectionDidChange is not sent.
void RVTableView::showControllerSelection() {
    if (mirroring_ || !list_ || !selectionModel())
        return;
    mirroring_ = true;
    QItemSelection selection;
    for (int row : list_->selectionIndexes())
        selection.select(model()->index(row, 0), model()->index(row, model()->columnCount() - 1));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    mirroring_ = false;
    // The early return also skipped the refresh of the icon columns, so the visible rows are
    // repainted here.
    viewport()->update();
}

// Searches all dialogs below the window at any depth. Hidden ones don't count, since a sheet may
// exist long before it is shown.
bool RVTableView::windowHasSheet() const {
    const QWidget* top = window();
    for (const QDialog* dialog : top->findChildren<QDialog*>())
        if (dialog->isVisible() && dialog->windowModality() != Qt::NonModal)
            return true;
    return false;
}

} // namespace camdeck
