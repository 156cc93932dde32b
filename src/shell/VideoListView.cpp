// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/VideoListView.h"

#include "library/VideoTitle.h"
#include "shell/VideoListProxy.h"
#include "shell/VideoTableModel.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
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

void VideoListView::setVideoModel(VideoListProxy* model) {
    videoModel_ = model;
    // Before the selection model exists, so these see the selection as it was before the change, and
    // the selection model's own reaction falls between the beginning and the end of a change.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &VideoListView::noteRemoval);
    const auto begin = [this] { ++rowsChanging_; };
    const auto end = [this] { --rowsChanging_; };
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
    setModel(model);
    connect(model, &QAbstractItemModel::rowsRemoved, this, end);
    connect(model, &QAbstractItemModel::modelReset, this, end);
    connect(model, &QAbstractItemModel::layoutChanged, this, end);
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
    header->setSectionResizeMode(VideoTableModel::cityColumn, QHeaderView::Stretch);
    header->setHighlightSections(false);
    fitColumnsToText();
}

void VideoListView::fitColumnsToText() {
    const QFontMetrics metrics(font());
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    // The item's text margins, the header's sort arrow and some air.
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 16;
    const auto fit = [&](const QStringList& texts, const QString& header) {
        int width = headerMetrics.horizontalAdvance(header);
        for (const QString& text : texts)
            width = std::max(width, metrics.horizontalAdvance(text));
        return width + padding;
    };
    // Titles are dates in the user's locale: the widest of a late evening on the 28th of each month.
    const VideoTitleFormatter formatter;
    QStringList titles;
    for (int month = 1; month <= 12; ++month)
        titles << formatter.title(QDateTime(QDate(2024, month, 28), QTime(22, 58)));
    // Types as the list shows them, in the user's language.
    const QStringList types{VideoTableModel::shownType(QLatin1String(recentClipsType)),
                            VideoTableModel::shownType(QLatin1String(savedClipsType)),
                            VideoTableModel::shownType(QLatin1String(sentryClipsType))};
    auto* header = horizontalHeader();
    header->resizeSection(VideoTableModel::flagColumn, 28);
    header->resizeSection(VideoTableModel::eventIconColumn, 30);
    header->resizeSection(
        VideoTableModel::titleColumn,
        fit(titles, model()->headerData(VideoTableModel::titleColumn, Qt::Horizontal).toString()));
    header->resizeSection(
        VideoTableModel::typeColumn,
        fit(types, model()->headerData(VideoTableModel::typeColumn, Qt::Horizontal).toString()));
    // A city's name stays readable however narrow the list gets; the column takes what is left.
    cityWidth_ = fit({QStringLiteral("San Francisco")},
                     model()->headerData(VideoTableModel::cityColumn, Qt::Horizontal).toString());
    updateGeometry();
}

int VideoListView::columnsWidth() const {
    const auto* header = horizontalHeader();
    int width = 0;
    for (int column = 0; column < header->count(); ++column)
        width += column == VideoTableModel::cityColumn ? cityWidth_ : header->sectionSize(column);
    return width;
}

QSize VideoListView::sizeHint() const {
    // Wide enough for every column, the city's at its readable width, beside the vertical scroll bar.
    const int width = columnsWidth() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    return {width, QTableView::sizeHint().height()};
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

std::vector<TableRowPtr> VideoListView::selectedRows() const {
    std::vector<TableRowPtr> rows;
    if (!videoModel_)
        return rows;
    for (int row : selectedRowNumbers())
        rows.push_back(videoModel_->rowAt(row));
    return rows;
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
    // Home and End go to the first and the last video, as in a list; the table would move a hidden
    // current cell along the row.
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;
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
    if (selectionModel()->hasSelection())
        removalGap_ = -1;
    emit selectedRowsChanged();
    if (rowsChanging_ == 0)
        emit rowsChosen();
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
