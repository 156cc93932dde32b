// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ControlsGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace camdeck {

// Lays out the player controls and formats the times and rates they show, as functions of their
// arguments with no shared state. The layout measures heights up from the bottom edge and gives
// the slider the width left between the two labels. Times become slider positions by their share
// of the total.
ControlsGeometry controlsGeometry(const ControlsInput& input) {
    constexpr double panelInsetLeft = 2, panelInsetBottom = 3;
    constexpr double buttonSize = 17, markerSize = 12, jumpSize = 24;
    ControlsGeometry g;
    const QRectF& r = input.bounds;
    const double bottom = r.bottom();
    g.panel =
        QRectF(r.x() + panelInsetLeft, r.y(), r.width() - panelInsetLeft, r.height() - panelInsetBottom);
    g.playButton = QRectF(12, bottom - 27, buttonSize, buttonSize);
    g.pauseHitArea = QRectF(12, bottom - 27, 21, buttonSize);
    g.jumpButton = QRectF(30, bottom - 30, jumpSize, jumpSize);
    g.labelX = input.hasEvent ? 65 : 45;
    g.endLabelX = g.panel.width() - input.endLabelWidth - 10;
    g.labelBottom = bottom - 10;
    g.sliderStartX = g.labelX + input.currentLabelWidth + 10;
    // With bounds 400 wide, both labels 35 wide and no event, the panel is 398 wide and the slider
    // runs from 45 + 35 + 10 = 90 to 398 - 35 - 20 = 343.
    g.sliderEndX = g.panel.width() - input.endLabelWidth - 20;
    g.sliderY = bottom - 18;
    g.playheadTop = g.sliderY - markerSize / 2;
    g.playheadBottom = g.sliderY + markerSize / 2;

    // A missing, zero, negative or non-finite total leaves both marks unset and avoids dividing by
    // it. On a slider from 90 to 343, 30 s of 60 s puts the playhead at 216.5.
    if (input.total && *input.total > 0 && std::isfinite(*input.total)) {
        const double span = g.sliderEndX - g.sliderStartX;
        g.playheadX = g.sliderStartX + input.currentPosition / *input.total * span;
        if (input.hasEvent && input.sentryTime)
            g.sentryMarker = QRectF(g.sliderStartX + *input.sentryTime / *input.total * span,
                                    g.sliderY - markerSize / 2, markerSize, markerSize);
    }
    return g;
}

QRectF controlsFrameInArea(QSizeF area) {
    constexpr double inset = 20, bottomMargin = 12, minimumWidth = 240;
    // An area 1000 wide gives 960 at x = 20; one 200 wide still gets 240, at x = 0, and so extends
    // past the right edge.
    const double width = std::max(minimumWidth, area.width() - 2 * inset);
    const double x = std::max(0.0, (area.width() - width) / 2);
    return {x, std::max(0.0, area.height() - controlsHeight - bottomMargin), width, controlsHeight};
}

double sentryTimeOf(double total, double rowDateSeconds, double eventTimestampSeconds) {
    return total - (rowDateSeconds - eventTimestampSeconds);
}

QString formatPlayerTime(double seconds) {
    // Non-finite values are caught before the cast, whose result would be undefined for them.
    // Fractions are cut off, so 65.9 gives "01:05".
    const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QChar('0')).arg(whole % 60, 2, 10, QChar('0'));
}

QString rateText(float rate) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rate);
    std::string text(buffer, result.ptr);
    // Whole numbers such as "1" gain ".0"; text with a point or exponent stays as it is, and the
    // "n" also exempts "inf" and "nan".
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return QString::fromStdString(text);
}

} // namespace camdeck
