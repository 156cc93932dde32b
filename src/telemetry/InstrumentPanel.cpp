// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/InstrumentPanel.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace camdeck::telemetry {
namespace {

// Widths of the three columns and text sizes, in panel heights.
constexpr double speedWidth = 1.05;
// Together with the speed column's 1.05, the full panel is 3.2 heights wide.
constexpr double gearsWidth = 1.3;
constexpr double wheelWidth = 0.85;
constexpr double smallTextSize = 0.16;
constexpr double preferredHeight = 0.2;  // of the tile's height
constexpr double marginFraction = 0.025; // of the tile's width

const QColor panelColour(0, 0, 0, 150);
const QColor dimColour(255, 255, 255, 70);
const QColor blinkerColour(70, 220, 90);
const QColor brakeColour(235, 60, 50);
const QColor pedalColour(90, 170, 255);
const QColor autopilotColour(80, 150, 255);

// The size is rounded to whole pixels and kept at 1 or more, since Qt does not accept a pixel size
// of zero.
QFont panelFont(double pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setBold(bold);
    return font;
}

// An arrow pointing left (direction -1) or right (+1) inside `box`.
void drawBlinker(QPainter& painter, const QRectF& box, int direction, bool on) {
    const double w = box.width(), h = box.height();
    const double tipX = direction < 0 ? box.left() : box.right();
    // Subtracting the direction runs from the tip back into the box for both arrows. In a box from
    // 0 to 100, the left arrow has its tip at 0, its base at 55 and its tail at 100; the right one
    // has 100, 45 and 0.
    const double baseX = tipX - direction * w * 0.55;
    const double tailX = tipX - direction * w;
    QPainterPath arrow;
    arrow.moveTo(tipX, box.center().y());
    arrow.lineTo(baseX, box.top());
    arrow.lineTo(baseX, box.top() + h * 0.3);
    arrow.lineTo(tailX, box.top() + h * 0.3);
    arrow.lineTo(tailX, box.bottom() - h * 0.3);
    arrow.lineTo(baseX, box.bottom() - h * 0.3);
    arrow.lineTo(baseX, box.bottom());
    arrow.closeSubpath();
    painter.fillPath(arrow, on ? blinkerColour : dimColour);
}

// A wheel with three spokes, turned by the steering angle (positive turns to the left).
void drawSteeringWheel(QPainter& painter, const QPointF& centre, double radius, double degrees) {
    painter.save();
    painter.translate(centre);
    // QPainter turns clockwise for positive angles, so the sign is flipped to make a positive
    // steering angle turn the wheel left.
    painter.rotate(-degrees);
    // The pen widths have lower limits so the rim and spokes stay visible on a small panel.
    painter.setPen(QPen(Qt::white, std::max(1.5, radius * 0.18)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    painter.setPen(QPen(Qt::white, std::max(1.0, radius * 0.14)));
    // This line across the full diameter makes two of the spokes; the next one, from the centre
    // down, is the third.
    painter.drawLine(QPointF(-radius, 0), QPointF(radius, 0));
    painter.drawLine(QPointF(0, 0), QPointF(0, radius));
    // A mark at the top, so a half turn reads as one.
    painter.setPen(QPen(brakeColour, std::max(1.5, radius * 0.2)));
    painter.drawLine(QPointF(0, -radius * 0.82), QPointF(0, -radius * 1.05));
    painter.restore();
}

void drawSpeedColumn(QPainter& painter, const QRectF& column, double h, const TelemetryValues& v,
                     SpeedUnit unit, bool withGear) {
    // The column is stacked in fractions of the height: blinkers from 0.07 to 0.22, the speed from
    // 0.2 to 0.72 and the caption from 0.72 to 0.96. Changing one of them means checking its
    // neighbours.
    const double arrow = h * 0.15;
    const double inset = h * 0.1;
    drawBlinker(painter, QRectF(column.left() + inset, column.top() + h * 0.07, arrow * 1.3, arrow), -1,
                v.blinkerOnLeft);
    drawBlinker(painter,
                QRectF(column.right() - inset - arrow * 1.3, column.top() + h * 0.07, arrow * 1.3, arrow), 1,
                v.blinkerOnRight);
    painter.setPen(Qt::white);
    painter.setFont(panelFont(h * 0.46, true));
    painter.drawText(QRectF(column.left(), column.top() + h * 0.2, column.width(), h * 0.52), Qt::AlignCenter,
                     speedText(unit, v.vehicleSpeedMps));
    QString caption = speedUnitText(unit);
    // The gear joins the caption only when the layout has no gears column to show it; the caption
    // is then bold as well.
    if (withGear)
        caption += QStringLiteral("  ") + gearLetter(v.gearState);
    painter.setFont(panelFont(h * smallTextSize, withGear));
    painter.drawText(QRectF(column.left(), column.top() + h * 0.72, column.width(), h * 0.24),
                     Qt::AlignHCenter | Qt::AlignTop, caption);
}

void drawGearsColumn(QPainter& painter, const QRectF& column, double h, const TelemetryValues& v) {
    // Leaves 0.05 of the height free at the right, so the content is 1.25 heights wide. The
    // Autopilot text, pedal bar and brake below take their horizontal extent from this rectangle
    // too.
    const QRectF gears(column.left(), column.top() + h * 0.06, column.width() - h * 0.05, h * 0.32);
    const Gear order[] = {Gear::park, Gear::reverse, Gear::neutral, Gear::drive};
    painter.setFont(panelFont(h * 0.26, true));
    for (int i = 0; i < 4; ++i) {
        // The width is multiplied before dividing by 4, which keeps the arithmetic in floating
        // point; i / 4 alone would be zero for each cell.
        const QRectF cell(gears.left() + gears.width() * i / 4, gears.top(), gears.width() / 4,
                          gears.height());
        painter.setPen(order[i] == v.gearState ? QColor(Qt::white) : dimColour);
        painter.drawText(cell, Qt::AlignCenter, gearLetter(order[i]));
    }
    const QString autopilot = autopilotText(v.autopilotState);
    painter.setPen(autopilot.isEmpty() ? dimColour : autopilotColour);
    painter.setFont(panelFont(h * smallTextSize, true));
    painter.drawText(QRectF(gears.left(), column.top() + h * 0.39, gears.width(), h * 0.24), Qt::AlignCenter,
                     autopilot.isEmpty() ? QStringLiteral("Autopilot off") : autopilot);
    // The accelerator bar and the brake along the bottom.
    const QRectF pedal(gears.left() + h * 0.04, column.top() + h * 0.74, gears.width() * 0.38, h * 0.1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dimColour);
    painter.drawRoundedRect(pedal, pedal.height() / 2, pedal.height() / 2);
    // The pedal position is a percentage; values outside 0 to 100 are clamped so that the fill
    // cannot leave its bar.
    const double fraction = std::clamp(double(v.acceleratorPedalPosition) / 100.0, 0.0, 1.0);
    if (fraction > 0) {
        painter.setBrush(pedalColour);
        // The fill is at least as wide as it is high, so its rounded ends keep their shape. At 10
        // percent the fraction gives 0.0475 of the panel height, and 0.1 is drawn instead.
        painter.drawRoundedRect(
            QRectF(pedal.topLeft(),
                   QSizeF(std::max(pedal.height(), pedal.width() * fraction), pedal.height())),
            pedal.height() / 2, pedal.height() / 2);
    }
    // The brake takes what the pedal bar leaves of the width, after a gap of 0.06 heights. Both
    // are centred at 0.79 of the height.
    const QRectF brake(pedal.right() + h * 0.06, column.top() + h * 0.66,
                       gears.right() - pedal.right() - h * 0.06, h * 0.26);
    painter.setBrush(v.brakeApplied ? brakeColour : dimColour);
    painter.drawRoundedRect(brake, h * 0.04, h * 0.04);
    painter.setPen(Qt::white);
    painter.setFont(panelFont(h * smallTextSize, true));
    painter.drawText(brake, Qt::AlignCenter, QStringLiteral("BRAKE"));
}

} // namespace

// Settles the height first, from the speed column alone, and then adds the other columns while
// they still fit at that height. An empty tile returns the default layout, whose unit of 0 makes
// the drawing functions do nothing.
InstrumentPanelLayout instrumentPanelLayout(QSizeF tile, double minimumTextPixels) {
    InstrumentPanelLayout layout;
    if (tile.width() <= 0 || tile.height() <= 0)
        return layout;
    const double margin = std::max(2.0, tile.width() * marginFraction);
    const double room = tile.width() - 2 * margin;
    const double quarter = tile.width() * tile.height() / 4;
    // Fits: `widths` panel heights wide at height h, inside the tile and its quarter.
    const auto fits = [&](double widths, double h) {
        return widths * h <= room && widths * h * h <= quarter && h <= tile.height() - 2 * margin;
    };
    // A smallest text of 12 pixels needs a height of at least 12 / 0.16 = 75. In a 320 x 240 tile
    // asking for 20 pixels, the height is 125 rather than 48: the speed column fits with an area
    // of about 16406 against the quarter's 19200, but adding the gears would make about 36719, so
    // they are left out.
    double h = std::max(tile.height() * preferredHeight, minimumTextPixels / smallTextSize);
    // The three limits are the conditions of fits() solved for the height. The outer maximum gives
    // 0 when the margins use up the tile's height. In a wide, flat tile the height is the tightest
    // limit, so further columns may still fit below.
    if (!fits(speedWidth, h)) // too small a tile for legible text: the largest panel that fits
        h = std::max(
            0.0, std::min({room / speedWidth, std::sqrt(quarter / speedWidth), tile.height() - 2 * margin}));
    double widths = speedWidth;
    layout.gearsColumn = fits(widths + gearsWidth, h);
    if (layout.gearsColumn)
        widths += gearsWidth;
    // The wheel is tried only after the gears have been accepted, even if it alone would fit,
    // because it is the narrower but less important column.
    layout.wheelColumn = layout.gearsColumn && fits(widths + wheelWidth, h);
    if (layout.wheelColumn)
        widths += wheelWidth;
    layout.unit = h;
    layout.smallText = h * smallTextSize;
    layout.panel = QRectF(margin, margin, widths * h, h);
    return layout;
}

// Rebuilds the rectangles from the layout alone, so painting a part and asking for its area give
// the same result. A layout without height has no pieces.
std::vector<InstrumentPanelPiece> instrumentPanelPieces(const InstrumentPanelLayout& layout) {
    const double h = layout.unit;
    if (h <= 0)
        return {};
    const QRectF panel = layout.panel;
    std::vector<InstrumentPanelPiece> pieces{{InstrumentPanelPart::background, panel}};
    // Each later column starts at the right edge of the one before, so the columns adjoin and
    // together fill the panel's width.
    QRectF column(panel.left(), panel.top(), h * speedWidth, h);
    pieces.push_back({InstrumentPanelPart::speed, column});
    if (layout.gearsColumn) {
        column = QRectF(column.right(), panel.top(), h * gearsWidth, h);
        pieces.push_back({InstrumentPanelPart::gears, column});
    }
    if (layout.wheelColumn) {
        column = QRectF(column.right(), panel.top(), h * wheelWidth, h);
        pieces.push_back({InstrumentPanelPart::wheel, column});
    }
    return pieces;
}

// Builds each key from the values that part draws, with a different first letter for each part so
// that keys of different parts do not coincide.
QString instrumentPanelPartKey(InstrumentPanelPart part, const InstrumentPanelLayout& layout,
                               const TelemetryValues& v, SpeedUnit unit) {
    switch (part) {
    case InstrumentPanelPart::background:
        return QStringLiteral("b");
    case InstrumentPanelPart::speed:
        // The key holds the speed as displayed, so speeds that read the same share a key.
        return QStringLiteral("s%1 %2%3%4 %5")
            .arg(speedText(unit, v.vehicleSpeedMps))
            .arg(int(v.blinkerOnLeft))
            .arg(int(v.blinkerOnRight))
            .arg(int(unit))
            .arg(layout.gearsColumn ? QString() : gearLetter(v.gearState));
    case InstrumentPanelPart::gears:
        // The pedal is rounded to whole percent and the wheel angle below to whole degrees, so
        // smaller jitter does not count as a change.
        return QStringLiteral("g%1 %2 %3 %4")
            .arg(gearLetter(v.gearState))
            .arg(int(v.autopilotState))
            .arg(int(v.brakeApplied))
            .arg(std::clamp(int(std::lround(v.acceleratorPedalPosition)), 0, 100));
    case InstrumentPanelPart::wheel:
        return QStringLiteral("w%1").arg(std::lround(v.steeringWheelAngle));
    }
    return {};
}

void paintInstrumentPanelPart(QPainter& painter, const InstrumentPanelLayout& layout,
                              InstrumentPanelPart part, const TelemetryValues& values, SpeedUnit unit) {
    const double h = layout.unit;
    if (h <= 0)
        return;
    // The drawing code changes pen, brush, font and render hints; saving and restoring gives the
    // caller its painter back as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The area is looked up among the layout's pieces, so asking for a column the layout left out
    // draws nothing.
    for (const InstrumentPanelPiece& piece : instrumentPanelPieces(layout)) {
        if (piece.part != part)
            continue;
        switch (part) {
        case InstrumentPanelPart::background:
            painter.setPen(Qt::NoPen);
            painter.setBrush(panelColour);
            painter.drawRoundedRect(piece.area, h * 0.12, h * 0.12);
            break;
        case InstrumentPanelPart::speed:
            drawSpeedColumn(painter, piece.area, h, values, unit, !layout.gearsColumn);
            break;
        case InstrumentPanelPart::gears:
            drawGearsColumn(painter, piece.area, h, values);
            break;
        case InstrumentPanelPart::wheel:
            // With this radius the mark at the top reaches 0.336 heights from the centre, inside
            // the column's half width of 0.425.
            drawSteeringWheel(painter, piece.area.center(), h * 0.32, values.steeringWheelAngle);
            break;
        }
    }
    painter.restore();
}

void paintInstrumentPanel(QPainter& painter, const InstrumentPanelLayout& layout,
                          const TelemetryValues& values, SpeedUnit unit) {
    // The pieces come background first, and that order matters: the translucent background would
    // otherwise darken the columns.
    for (const InstrumentPanelPiece& piece : instrumentPanelPieces(layout))
        paintInstrumentPanelPart(painter, layout, piece.part, values, unit);
}

} // namespace camdeck::telemetry
