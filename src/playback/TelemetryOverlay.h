// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The car's state drawn over a camera view for the frame on screen, as the instrument panel
// (telemetry/InstrumentPanel.h) scaled to the camera's picture, its smallest text at least the
// window font's size. Vector drawing, so sharp at any device pixel ratio; the widget lets every
// mouse event through to the camera view under it.

#include "telemetry/InstrumentPanel.h"
#include "telemetry/TelemetryText.h"
#include "telemetry/TelemetryValues.h"

#include <QWidget>
#include <optional>

namespace camdeck {

class TelemetryOverlay : public QWidget {
    Q_OBJECT
public:
    explicit TelemetryOverlay(QWidget* parent = nullptr);

    // None hides the panel (a gap without telemetry).
    void setValues(const std::optional<telemetry::TelemetryValues>& values);
    const std::optional<telemetry::TelemetryValues>& values() const { return values_; }
    void setSpeedUnit(telemetry::SpeedUnit unit);
    telemetry::SpeedUnit speedUnit() const { return unit_; }

    // Places the panel over a camera's `picture` (its rectangle in the parent's coordinates): the
    // upper left corner, sized for that picture.
    void placeOver(const QRect& picture);
    const telemetry::InstrumentPanelLayout& layout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<telemetry::TelemetryValues> values_;
    telemetry::SpeedUnit unit_ = telemetry::SpeedUnit::kilometresPerHour;
    telemetry::InstrumentPanelLayout layout_; // in the widget's own coordinates
};

} // namespace camdeck
