// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The car's state drawn over a camera view for the frame on screen: speed (km/h or mph), the gear,
// the accelerator as a bar and the brake, both blinkers, the steering wheel at its angle and the
// Autopilot state. Plain text and shapes only; the widget lets every mouse event through to the
// camera view under it.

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

    // Where the panel goes over a camera's `picture` (its rectangle in the parent's coordinates): the
    // upper left corner, clear of the player controls, scaled with the picture and never wider.
    static QRect panelRect(const QRect& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<telemetry::TelemetryValues> values_;
    telemetry::SpeedUnit unit_ = telemetry::SpeedUnit::kilometresPerHour;
};

} // namespace camdeck
