// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/TelemetryOverlay.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace camdeck {

namespace {

using telemetry::Gear;

const QColor panelColour(0, 0, 0, 150);
const QColor dimColour(255, 255, 255, 70);
const QColor blinkerColour(70, 220, 90);
const QColor brakeColour(235, 60, 50);
const QColor pedalColour(90, 170, 255);
const QColor autopilotColour(80, 150, 255);

QFont panelFont(double pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(6, int(pixelSize)));
    font.setBold(bold);
    return font;
}

// An arrow pointing left (direction -1) or right (+1) inside `box`.
void drawBlinker(QPainter& painter, const QRectF& box, int direction, bool on) {
    const double w = box.width(), h = box.height();
    const double tipX = direction < 0 ? box.left() : box.right();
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
    painter.rotate(-degrees);
    painter.setPen(QPen(Qt::white, std::max(1.5, radius * 0.18)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    painter.setPen(QPen(Qt::white, std::max(1.0, radius * 0.14)));
    painter.drawLine(QPointF(-radius, 0), QPointF(radius, 0));
    painter.drawLine(QPointF(0, 0), QPointF(0, radius));
    // A mark at the top, so a half turn reads as one.
    painter.setPen(QPen(brakeColour, std::max(1.5, radius * 0.2)));
    painter.drawLine(QPointF(0, -radius * 0.82), QPointF(0, -radius * 1.05));
    painter.restore();
}

} // namespace

TelemetryOverlay::TelemetryOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("telemetryOverlay"));
}

void TelemetryOverlay::setValues(const std::optional<telemetry::TelemetryValues>& values) {
    if (values == values_)
        return;
    values_ = values;
    update();
}

void TelemetryOverlay::setSpeedUnit(telemetry::SpeedUnit unit) {
    if (unit == unit_)
        return;
    unit_ = unit;
    update();
}

QRect TelemetryOverlay::panelRect(const QRect& picture) {
    const int margin = std::max(4, picture.width() / 50);
    const int width =
        std::min(picture.width() - 2 * margin, std::clamp(int(picture.width() * 0.5), 180, 440));
    const int height = int(width * 0.36);
    return QRect(picture.left() + margin, picture.top() + margin, std::max(0, width), height);
}

void TelemetryOverlay::paintEvent(QPaintEvent*) {
    if (!values_)
        return;
    const telemetry::TelemetryValues& v = *values_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double h = panel.height(), w = panel.width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelColour);
    painter.drawRoundedRect(panel, h * 0.12, h * 0.12);

    // Left third: speed and unit, the blinkers either side above it.
    const QRectF speedBox(panel.left(), panel.top() + h * 0.18, w * 0.36, h * 0.52);
    painter.setPen(Qt::white);
    painter.setFont(panelFont(h * 0.46, true));
    painter.drawText(speedBox, Qt::AlignCenter, telemetry::speedText(unit_, v.vehicleSpeedMps));
    painter.setFont(panelFont(h * 0.14, false));
    painter.drawText(QRectF(speedBox.left(), speedBox.bottom(), speedBox.width(), h * 0.2),
                     Qt::AlignHCenter | Qt::AlignTop, telemetry::speedUnitText(unit_));
    const double arrow = h * 0.16;
    drawBlinker(painter, QRectF(panel.left() + w * 0.03, panel.top() + h * 0.06, arrow * 1.3, arrow), -1,
                v.blinkerOnLeft);
    drawBlinker(painter,
                QRectF(panel.left() + w * 0.33 - arrow * 1.3, panel.top() + h * 0.06, arrow * 1.3, arrow), 1,
                v.blinkerOnRight);

    // Middle: the gears, the Autopilot state under them.
    const QRectF gears(panel.left() + w * 0.37, panel.top() + h * 0.12, w * 0.3, h * 0.3);
    const Gear order[] = {Gear::park, Gear::reverse, Gear::neutral, Gear::drive};
    painter.setFont(panelFont(h * 0.24, true));
    for (int i = 0; i < 4; ++i) {
        const QRectF cell(gears.left() + gears.width() * i / 4, gears.top(), gears.width() / 4,
                          gears.height());
        painter.setPen(order[i] == v.gearState ? QColor(Qt::white) : dimColour);
        painter.drawText(cell, Qt::AlignCenter, telemetry::gearLetter(order[i]));
    }
    const QString autopilot = telemetry::autopilotText(v.autopilotState);
    if (!autopilot.isEmpty()) {
        painter.setPen(autopilotColour);
        painter.setFont(panelFont(h * 0.15, true));
        painter.drawText(
            QRectF(gears.left() - w * 0.02, gears.bottom() + h * 0.04, gears.width() + w * 0.04, h * 0.2),
            Qt::AlignCenter, autopilot);
    }
    // The accelerator bar and the brake along the bottom of the middle.
    const QRectF pedal(gears.left(), panel.bottom() - h * 0.2, gears.width() * 0.5, h * 0.1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dimColour);
    painter.drawRoundedRect(pedal, pedal.height() / 2, pedal.height() / 2);
    const double fraction = std::clamp(double(v.acceleratorPedalPosition) / 100.0, 0.0, 1.0);
    if (fraction > 0) {
        painter.setBrush(pedalColour);
        painter.drawRoundedRect(
            QRectF(pedal.topLeft(),
                   QSizeF(std::max(pedal.height(), pedal.width() * fraction), pedal.height())),
            pedal.height() / 2, pedal.height() / 2);
    }
    const QRectF brake(pedal.right() + gears.width() * 0.05, pedal.center().y() - h * 0.09,
                       gears.width() * 0.5, h * 0.18);
    painter.setBrush(v.brakeApplied ? brakeColour : dimColour);
    painter.drawRoundedRect(brake, h * 0.04, h * 0.04);
    painter.setPen(Qt::white);
    painter.setFont(panelFont(h * 0.1, true));
    painter.drawText(brake, Qt::AlignCenter, QStringLiteral("BRAKE"));

    // Right: the steering wheel.
    const double radius = std::min(w * 0.13, h * 0.34);
    drawSteeringWheel(painter, QPointF(panel.right() - w * 0.17, panel.center().y()), radius,
                      v.steeringWheelAngle);
}

} // namespace camdeck
