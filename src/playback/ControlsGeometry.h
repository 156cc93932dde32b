// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the parts of the player controls go, from the view's size and the widths of the two time
// labels, in the widget's coordinates (origin top left, y downward). The parts keep their distances
// from the bottom edge, where the panel sits.

#include <QRectF>
#include <QString>
#include <optional>

namespace camdeck {

struct ControlsInput {
    QRectF bounds;         // the rectangle being drawn (the whole view)
    bool hasEvent = false; // the video carries event metadata: a jump button and a sentry marker
    double currentLabelWidth = 0;
    double endLabelWidth = 0;
    double currentPosition = 0;  // seconds
    std::optional<double> total; // seconds of the longest camera; none when nothing is known yet
    std::optional<double> sentryTime;
};

struct ControlsGeometry {
    QRectF panel;
    QRectF playButton;   // the play triangle's box; the pause bars stand in its left part
    QRectF pauseHitArea; // where a click pauses: the bars and the gap after them
    QRectF jumpButton;   // the jump-to-event button (drawn and clickable only for events)
    double labelX = 0;
    double endLabelX = 0;
    double labelBottom = 0; // the time labels' text stands on this line
    double sliderStartX = 0;
    double sliderEndX = 0;
    double sliderY = 0;
    // Only with a total above zero: positions along a slider of no known length mean nothing.
    std::optional<double> playheadX;
    double playheadTop = 0; // the playhead's upright mark runs from here to playheadBottom
    double playheadBottom = 0;
    std::optional<QRectF> sentryMarker; // the oval's box, centred on the slider
};

ControlsGeometry controlsGeometry(const ControlsInput& input);

inline constexpr double controlsHeight = 40;
// Where the controls lie over a player area of `area` size, in widget coordinates: along the bottom,
// inset from the sides, never narrower than the buttons and labels need.
QRectF controlsFrameInArea(QSizeF area);

// Seconds into the video at which the event was saved: it lies (row date − event time) before the end.
double sentryTimeOf(double total, double rowDateSeconds, double eventTimestampSeconds);

// Total minutes (not wrapped at 60) and two-digit seconds: "01:05", "62:05".
QString formatPlayerTime(double seconds);
inline const QString unknownEndTime = QStringLiteral("--:--");

// The shortest decimal that reads back as the same float, always with a fractional part: 1.0, 2.5.
QString rateText(float rate);

} // namespace camdeck
