// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/CalendarMonthlyView.h"

#include "calendar/CalendarColours.h"
#include "calendar/CalendarDayView.h"
#include "calendar/CalendarGeometry.h"
#include "calendar/UserCalendar.h"

#include <QPainter>

namespace camdeck {

namespace geometry = calendar_geometry;

// Shows the model's month as a pool of child widgets and paints the weekday letters itself. A
// click goes from a cell to dayViewClicked() and on to the model; if the month changes,
// monthReloaded comes back and rebuildDayViews() refills, shows or hides the cells and places
// them. A changed selection alone only repaints the shown cells. Slots run in the order they are
// connected here, so the cells are rebuilt before this widget passes monthReloaded on.
CalendarMonthlyView::CalendarMonthlyView(QWidget* parent) : QWidget(parent) {
    connect(&model_, &CalendarMonthModel::currentlySelectedDateChanged, this,
            &CalendarMonthlyView::currentlySelectedDateChanged);
    connect(&model_, &CalendarMonthModel::weeksInMonthChanged, this,
            &CalendarMonthlyView::weeksInMonthChanged);
    connect(&model_, &CalendarMonthModel::monthReloaded, this, &CalendarMonthlyView::rebuildDayViews);
    connect(&model_, &CalendarMonthModel::monthReloaded, this, &CalendarMonthlyView::monthReloaded);
    connect(&model_, &CalendarMonthModel::currentlySelectedDateChanged, this,
            &CalendarMonthlyView::redrawDayViews);
}

std::vector<CalendarDayView*> CalendarMonthlyView::dayViews() const {
    return {dayViews_.begin(), dayViews_.begin() + shownDayViews_};
}

void CalendarMonthlyView::dayViewClicked(QDateTime date, bool active) {
    model_.selectDay(date, active);
    update();
}

void CalendarMonthlyView::rebuildDayViews() {
    const std::vector<DayCellData>& cells = model_.cells();
    // Cells are reused rather than deleted: the click that triggers a rebuild is still being
    // delivered to one of them.
    while (dayViews_.size() < cells.size()) {
        // Parented to this widget, which deletes it; the vector only borrows the pointer.
        auto* view = new CalendarDayView(this);
        view->setDelegate(this);
        dayViews_.push_back(view);
    }
    shownDayViews_ = int(cells.size());
    // Runs over the whole pool: after a month of 42 cells, one of 35 refills the first 35 and
    // hides the other 7.
    for (size_t i = 0; i < dayViews_.size(); ++i) {
        if (i < cells.size()) {
            dayViews_[i]->setDay(cells[i].cell.date, cells[i].cell.active, cells[i].entries,
                                 cells[i].flagged);
            dayViews_[i]->show();
        } else {
            dayViews_[i]->hide();
        }
    }
    // The row count may have changed with the month, and the cell size depends on it, so reused
    // cells need placing again.
    placeDayViews();
    update();
}

void CalendarMonthlyView::placeDayViews() {
    const QSize cellSize = geometry::monthCellSize(size(), model_.weeksInMonth());
    for (int i = 0; i < shownDayViews_; ++i)
        dayViews_[i]->setGeometry(
            geometry::flipped(geometry::monthCellFrame(i, cellSize, height()), height()).toRect());
}

void CalendarMonthlyView::redrawDayViews() {
    for (int i = 0; i < shownDayViews_; ++i)
        dayViews_[i]->update();
}

void CalendarMonthlyView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeDayViews();
}

void CalendarMonthlyView::paintEvent(QPaintEvent*) {
    // Read afresh on each paint, so a repaint is enough to pick up new weekday names.
    const QStringList symbols = weekdayHeader(UserCalendar());
    if (symbols.size() != 7)
        return;
    const QSize cellSize = geometry::monthCellSize(size(), model_.weeksInMonth());
    QFont font = this->font();
    font.setPixelSize(11);
    const QFontMetricsF metrics(font);
    QPainter painter(this);
    painter.setFont(font);
    painter.setPen(calendar_colours::mutedGrey());
    for (int column = 0; column < 7; ++column) {
        const QString& symbol = symbols[column];
        const QPointF origin =
            geometry::weekdaySymbolOrigin(column, cellSize, metrics.horizontalAdvance(symbol), height());
        const QPointF topLeft = geometry::textTopLeft(origin, metrics.height(), height());
        // drawText() takes the baseline, so the ascent is added to the line's top edge.
        painter.drawText(topLeft + QPointF(0, metrics.ascent()), symbol);
    }
}

} // namespace camdeck
