// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/CalendarDayView.h"

#include "calendar/CalendarColours.h"
#include "calendar/CalendarDayViewDelegate.h"
#include "calendar/CalendarGeometry.h"
#include "calendar/UserCalendar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace camdeck {

namespace geometry = calendar_geometry;
namespace colours = calendar_colours;

// Paints one day of the month and passes left clicks on it to the delegate. The cell keeps only
// its date, active flag and two counts; today and the selected date are asked of the delegate at
// each paint, so a change of either needs a repaint to show. Positions come from the geometry
// functions and are flipped to Qt's downward y before drawing.
CalendarDayView::CalendarDayView(QWidget* parent) : QWidget(parent) {
    // Keys go to the calendar container, never to a cell.
    setFocusPolicy(Qt::NoFocus);
}

void CalendarDayView::setDay(const QDateTime& date, bool active, long long entries, long long flagged) {
    date_ = date;
    active_ = active;
    entries_ = entries;
    flagged_ = flagged;
    // Only schedules a repaint; the fields are read later, in paintEvent.
    update();
}

void CalendarDayView::paintEvent(QPaintEvent*) {
    if (!delegate_ || !date_.isValid())
        return;
    const UserCalendar calendar;
    const QString dayText = QString::number(calendar.dayOf(date_).day);
    const bool isToday = calendar.isSameDay(delegate_->today(), date_);
    const bool isSelected = calendar.isSameDay(delegate_->currentlySelectedDate(), date_);
    const QSizeF cell = size();
    const qreal h = cell.height();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Painted first, since the marks and the number lie on top of it.
    if (isSelected) {
        painter.setBrush(colours::accentBlue());
        painter.drawRoundedRect(geometry::flipped(geometry::selectionHighlight(cell), h),
                                geometry::selectionCornerRadius, geometry::selectionCornerRadius);
    }
    for (const geometry::CountMark& mark : geometry::countMarks(cell.width(), entries_, flagged_)) {
        painter.setBrush(colours::countMarkColour(mark.flagged, isSelected));
        const QRectF rect = geometry::flipped(mark.rect, h);
        if (mark.shape == geometry::CountMark::Dot)
            painter.drawEllipse(rect);
        else
            painter.drawRoundedRect(rect, geometry::barCornerRadius, geometry::barCornerRadius);
    }

    QFont font = this->font();
    // Set before measuring, so the width that centres the number is that of the font drawn.
    font.setPixelSize(11);
    const QFontMetricsF metrics(font);
    const qreal textWidth = metrics.horizontalAdvance(dayText);
    const QPointF topLeft =
        geometry::textTopLeft(geometry::dayNumberOrigin(cell, textWidth), metrics.height(), h);
    painter.setFont(font);
    // The pen was switched off for the filled shapes, and text is drawn with the pen.
    painter.setPen(colours::dayNumberColour(colours::dayNumberTone(isToday, isSelected, active_)));
    // drawText takes the baseline, so the ascent is added to the top edge.
    painter.drawText(topLeft + QPointF(0, metrics.ascent()), dayText);
}

void CalendarDayView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !delegate_) {
        // The base class ignores the press, which lets it travel on to the parent widget.
        QWidget::mousePressEvent(event);
        return;
    }
    // The click may rebuild the month and give this cell another day; hand over copies.
    delegate_->dayViewClicked(date_, active_);
}

} // namespace camdeck
