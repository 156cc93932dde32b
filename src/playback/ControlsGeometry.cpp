// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ControlsGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace camdeck {

ControlsGeometry controlsGeometry(const ControlsInput& input) {
    ControlsGeometry g;
    const QRectF& r = input.bounds;
    g.panel = QRectF(r.x() + controlsOffsetX, r.y() + controlsOffsetY, r.width() - controlsOffsetX,
                     r.height() - controlsOffsetY);
    g.labelX = input.hasEvent ? 65 : 45;
    g.endLabelX = g.panel.width() - input.endLabelWidth - 10;
    g.sliderStartX = g.labelX + input.currentLabelWidth + 10;
    g.sliderEndX = g.panel.width() - input.endLabelWidth - 20;

    if (input.total && *input.total > 0 && std::isfinite(*input.total)) {
        const double span = g.sliderEndX - g.sliderStartX;
        g.playheadX = g.sliderStartX + input.currentPosition / *input.total * span;
        if (input.hasEvent && input.sentryTime)
            g.sentryMarkerX = g.sliderStartX + *input.sentryTime / *input.total * span;
    }
    return g;
}

QRectF controlsFrameInArea(QSizeF area) {
    constexpr double inset = 20, bottomMargin = 12, minimumWidth = 240;
    const double width = std::max(minimumWidth, area.width() - 2 * inset);
    const double x = std::max(0.0, (area.width() - width) / 2);
    return {x, std::max(0.0, area.height() - controlsHeight - bottomMargin), width, controlsHeight};
}

double sentryTimeOf(double total, double rowDateSeconds, double eventTimestampSeconds) {
    return total - (rowDateSeconds - eventTimestampSeconds);
}

QString formatPlayerTime(double seconds) {
    const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QChar('0')).arg(whole % 60, 2, 10, QChar('0'));
}

QString rateText(float rate) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rate);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return QString::fromStdString(text);
}

} // namespace camdeck
