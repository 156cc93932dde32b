// SPDX-License-Identifier: GPL-3.0-or-later
// The instrument panel's layout: legible text first, then as much of the panel as a quarter of the
// tile holds; and its drawing, the same wherever it is drawn.
#include "telemetry/InstrumentPanel.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace camdeck::telemetry;

// Checks how the instrument panel is laid out in a tile and what it paints. instrumentPanelLayout
// needs only the tile's size and the smallest text allowed, so most cases run without an image.
// paintInstrumentPanel then draws from a finished layout, and the last test holds the painted
// pixels against that layout's panel rectangle.
TEST(InstrumentPanel, DropsItemsBeforeTheTextGetsSmallerThanAsked) {
    const struct {
        double width, height, minimumText;
        bool gears, wheel;
        const char* what;
    } cases[] = {
        {1280, 960, 0, true, true, "an export tile: everything, at a fifth of its height"},
        {380, 285, 13, true, true, "the default window's tiles, four cameras"},
        {300, 225, 13, true, false, "smaller: the wheel goes first"},
        {250, 188, 13, false, false, "smaller still: speed, unit and gear only"},
        {250, 188, 10, true, false, "the same tile with a smaller font keeps more"},
    };
    for (const auto& c : cases) {
        const InstrumentPanelLayout layout = instrumentPanelLayout(QSizeF(c.width, c.height), c.minimumText);
        EXPECT_EQ(layout.gearsColumn, c.gears) << c.what;
        EXPECT_EQ(layout.wheelColumn, c.wheel) << c.what;
        EXPECT_GE(layout.smallText, c.minimumText) << c.what;
    }
    // A minimum of 0 sets no text limit, so the unit is a fifth of the tile's height: 960 / 5 =
    // 192.
    EXPECT_DOUBLE_EQ(instrumentPanelLayout(QSizeF(1280, 960), 0).unit, 192.0);
}

TEST(InstrumentPanel, NeverCoversMoreThanAQuarterOfItsTile) {
    // Steps of 37 give widths of 40, 77, 114 and so on, so the sweep crosses the sizes at which
    // columns appear or vanish.
    for (double width = 40; width <= 2000; width += 37) {
        for (const double aspect : {0.75, 0.5625, 1.0}) {
            const QSizeF tile(width, width * aspect);
            for (const double minimumText : {0.0, 13.0, 20.0}) {
                const InstrumentPanelLayout layout = instrumentPanelLayout(tile, minimumText);
                const QRectF panel = layout.panel;
                // The small allowance absorbs floating-point rounding when the panel fills exactly
                // a quarter.
                EXPECT_LE(panel.width() * panel.height(), tile.width() * tile.height() / 4 + 1e-6) << width;
                EXPECT_TRUE(QRectF(QPointF(0, 0), tile).contains(panel)) << width;
                if (layout.smallText < minimumText) { // only a tile too small for speed and unit at that size
                    EXPECT_FALSE(layout.gearsColumn) << width;
                }
            }
        }
    }
    EXPECT_TRUE(instrumentPanelLayout(QSizeF(0, 0), 13).panel.isEmpty());
}

TEST(InstrumentPanel, DrawsOnlyInsideItsPanel) {
    // The image starts fully transparent, so a pixel with any alpha was painted by the panel.
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const InstrumentPanelLayout layout = instrumentPanelLayout(QSizeF(400, 300), 13);
    TelemetryValues values;
    values.vehicleSpeedMps = 25;
    values.gearState = Gear::drive;
    values.blinkerOnLeft = true;
    values.autopilotState = AutopilotState::autosteer;
    values.steeringWheelAngle = 90;
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        paintInstrumentPanel(painter, layout, values, SpeedUnit::kilometresPerHour);
    }
    // toAlignedRect rounds outwards, so pixels partly covered at a fractional edge count as
    // inside.
    const QRect inside = layout.panel.toAlignedRect();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                ++drawn;
                // ASSERT stops at the first stray pixel instead of reporting each one.
                ASSERT_TRUE(inside.contains(x, y)) << x << "," << y;
            }
    // Without a lower bound, a panel that draws nothing would pass.
    EXPECT_GT(drawn, inside.width() * inside.height() / 2);
}
