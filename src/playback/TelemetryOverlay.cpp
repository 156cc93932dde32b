// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/TelemetryOverlay.h"

#include <QFontInfo>
#include <QPainter>

namespace camdeck {

// Draws the telemetry values as an instrument panel over a camera picture. The values, the speed
// unit and the layout are set independently, and each setter asks for a repaint only when what it
// holds has changed. paintEvent combines the three and draws nothing while there are no values.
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

void TelemetryOverlay::placeOver(const QRect& picture) {
    telemetry::InstrumentPanelLayout layout =
        telemetry::instrumentPanelLayout(QSizeF(picture.size()), QFontInfo(font()).pixelSize());
    const QRect area = layout.panel.translated(picture.topLeft()).toAlignedRect();
    // toAlignedRect rounds outward to whole pixels, and this keeps the remaining fraction. For a
    // picture at x = 100 and a panel at 10.4 inside it, the widget starts at 110 and the panel at
    // 0.4 within it.
    layout.panel.moveTopLeft(layout.panel.topLeft() - QPointF(area.topLeft() - picture.topLeft()));
    const bool changed = layout.panel != layout_.panel || layout.unit != layout_.unit;
    layout_ = layout;
    setGeometry(area);
    if (changed)
        update();
}

void TelemetryOverlay::paintEvent(QPaintEvent*) {
    if (!values_)
        return;
    QPainter painter(this);
    telemetry::paintInstrumentPanel(painter, layout_, *values_, unit_);
}

} // namespace camdeck
