// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/CalendarGeometry.h"

#include <algorithm>

namespace camdeck::calendar_geometry {
namespace {
// Computes where the month grid, day numbers and count marks go, as plain arithmetic without
// painting. The y axis points up from the bottom edge, so callers flip the results for Qt.
constexpr qreal markBaseline = 5;
constexpr qreal dotSize = 5;
constexpr qreal dotPitch = 8; // dot plus 3-point gap
constexpr qreal markHeight = 5;
} // namespace

QSize monthCellSize(QSize bounds, int weeksInMonth) {
    // The extra row is the weekday header. Division rounds down: 285 by 210 with 5 weeks gives
    // cells of 40 by 35.
    return {bounds.width() / 7, bounds.height() / (weeksInMonth + 1)};
}

QRectF monthCellFrame(int index, QSize cellSize, int boundsHeight) {
    const int column = index % 7;
    const int row = index / 7; // row 0 lies directly below the header row
    // y is the cell's lower edge. Index 9 with those cells is column 2, row 1: x 80, y 210 - 35 *
    // 3 = 105.
    return QRectF(cellSize.width() * column, boundsHeight - cellSize.height() * (row + 2), cellSize.width(),
                  cellSize.height());
}

QPointF weekdaySymbolOrigin(int column, QSize cellSize, qreal textWidth, int boundsHeight) {
    const qreal w = cellSize.width();
    return {w * 0.5 + w * column - textWidth * 0.5, boundsHeight - 20.0};
}

QRectF selectionHighlight(QSizeF cell) {
    return {1, 2, cell.width() - 2, cell.height() - 2};
}

QPointF dayNumberOrigin(QSizeF cell, qreal textWidth) {
    return {cell.width() / 2 - textWidth / 2, cell.height() / 2 - 2};
}

std::vector<CountMark> countMarks(qreal w, long long entries, long long flagged) {
    std::vector<CountMark> marks;
    if (entries <= 0)
        return marks;
    if (entries <= 4) {
        // Centres the row of dots: 3 in a width of 40 take 21, so they start at 9.5, 17.5 and
        // 25.5.
        const qreal x = (w - dotSize * entries - 3 * (entries - 1)) / 2;
        const long long flaggedDots = std::min(flagged, entries);
        for (int i = 0; i < entries; ++i)
            marks.push_back(
                {CountMark::Dot, {x + dotPitch * i, markBaseline, dotSize, dotSize}, i < flaggedDots});
        return marks;
    }
    const qreal x0 = (w - 20 - 9) / 2;
    const qreal barWidth = w - 2 * x0 - 2; // 27
    marks.push_back({CountMark::Bar, {x0, markBaseline, barWidth, markHeight}, false});
    // Added after the full bar so that it is painted over it; 3 flagged of 9 cover 9 of the 27.
    if (flagged >= 1)
        marks.push_back({CountMark::Bar,
                         {x0, markBaseline, barWidth * qreal(flagged) / qreal(entries), markHeight},
                         true});
    return marks;
}

} // namespace camdeck::calendar_geometry
