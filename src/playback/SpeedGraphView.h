// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A thin line of speed over time along the bottom of the scrubber's thumbnails, on the scrubber's
// own time scale, with the playhead across it: hard braking shows as a steep drop. It lies over the
// strip and lets the mouse through, so hovering still scrubs.

#include "telemetry/TelemetryText.h"

#include <QWidget>
#include <vector>

namespace camdeck {

class ScrubberView;

class SpeedGraphView : public QWidget {
    Q_OBJECT
public:
    // A child of the scrubber, kept along its bottom edge.
    explicit SpeedGraphView(ScrubberView* scrubber);

    void setTelemetry(const telemetry::VideoTelemetry& telemetry);
    void clear();
    bool hasGraph() const { return !runs_.empty(); }

    // The line's points in this widget's coordinates (x from the scrubber's seconds; y from 0 at the
    // bottom to the fastest speed at the top).
    std::vector<QPolygonF> polylines() const;

    static constexpr int graphHeight = 18;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    ScrubberView* scrubber_;
    std::vector<telemetry::SpeedRun> runs_;
    double topSpeed_ = 0;
};

} // namespace camdeck
