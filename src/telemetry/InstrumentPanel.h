// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The car's state as an instrument panel: speed and unit with the blinkers either side above them,
// the gears with the Autopilot state by name and the accelerator and brake under them, and the
// steering wheel at its angle. One drawing for the window's overlay and the export's burn-in.
//
// The panel scales with the tile it sits in, but its smallest text never goes below the given size
// (the window's font on screen): in a tile too small for the whole panel at that size, the wheel
// goes first, then the gears column (the gear letter then joins the unit). The panel never covers
// more than a quarter of the tile; only a tile too small even for speed and unit at that size makes
// the text smaller than asked.

#include "telemetry/TelemetryText.h"
#include "telemetry/TelemetryValues.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;

namespace camdeck::telemetry {

struct InstrumentPanelLayout {
    QRectF panel;         // in the tile's coordinates: its upper left corner, inside a margin
    double unit = 0;      // the panel's height; every part is a fraction of it
    double smallText = 0; // pixel size of the smallest text (unit, Autopilot state, brake)
    bool gearsColumn = false;
    bool wheelColumn = false;
};

// The layout for a tile of `tile` size whose smallest text is at least `minimumTextPixels`.
InstrumentPanelLayout instrumentPanelLayout(QSizeF tile, double minimumTextPixels);

// Draws the panel at layout.panel (in the painter's coordinates).
void paintInstrumentPanel(QPainter& painter, const InstrumentPanelLayout& layout,
                          const TelemetryValues& values, SpeedUnit unit);

// The panel as separate drawings that together make paintInstrumentPanel's: its background, then
// each column over it, every part inside its own rectangle. The burn-in keeps each part's drawing
// while what that part shows stays the same.
enum class InstrumentPanelPart { background, speed, gears, wheel };
struct InstrumentPanelPiece {
    InstrumentPanelPart part;
    QRectF area; // in the painter's coordinates, as layout.panel
};
// The layout's parts, background first.
std::vector<InstrumentPanelPiece> instrumentPanelPieces(const InstrumentPanelLayout& layout);
// What the part shows of `values`: equal keys, equal drawings (for one layout).
QString instrumentPanelPartKey(InstrumentPanelPart part, const InstrumentPanelLayout& layout,
                               const TelemetryValues& values, SpeedUnit unit);
void paintInstrumentPanelPart(QPainter& painter, const InstrumentPanelLayout& layout,
                              InstrumentPanelPart part, const TelemetryValues& values, SpeedUnit unit);

} // namespace camdeck::telemetry
