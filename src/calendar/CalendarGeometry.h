// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Geometry of the month grid and of one day cell, in the calendar's drawing coordinates: origin at the
// bottom left of the view, y growing upwards, so the numbers stay those of the calendar's design.
// Widgets convert to Qt's top-left coordinates with flipped() and textTopLeft() only.

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <vector>

namespace camdeck::calendar_geometry {

// A y-up rectangle of a view `viewHeight` high, in Qt's y-down coordinates.
constexpr QRectF flipped(const QRectF& r, qreal viewHeight) {
    return {r.x(), viewHeight - r.y() - r.height(), r.width(), r.height()};
}
// Text drawn with its y-up origin (the bottom left of its line) at `origin`: where its line's top left
// lies in Qt's coordinates.
constexpr QPointF textTopLeft(QPointF origin, qreal lineHeight, qreal viewHeight) {
    return {origin.x(), viewHeight - origin.y() - lineHeight};
}

// Month grid: 7 columns and one row per week plus the weekday header row on top.
QSize monthCellSize(QSize bounds, int weeksInMonth);
QRectF monthCellFrame(int index, QSize cellSize, int boundsHeight);
QPointF weekdaySymbolOrigin(int column, QSize cellSize, qreal textWidth, int boundsHeight);

// One day cell of the given size.
QRectF selectionHighlight(QSizeF cell);
constexpr qreal selectionCornerRadius = 5;
QPointF dayNumberOrigin(QSizeF cell, qreal textWidth);

struct CountMark {
    enum Shape { Dot, Bar } shape;
    QRectF rect;
    bool flagged;
};
constexpr qreal barCornerRadius = 2;
// The dots (1 to 4 entries) or the bar with its flagged share drawn over it (5 or more), in drawing
// order; nothing for 0 entries.
std::vector<CountMark> countMarks(qreal cellWidth, long long entries, long long flagged);

} // namespace camdeck::calendar_geometry
