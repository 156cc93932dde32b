// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ScrubberBackgroundView.h"

#include <QPaintEvent>
#include <QPainter>

namespace camdeck {

void ScrubberBackgroundView::paintEvent(QPaintEvent* event) {
    // Fills just the part Qt asks to have repainted, not the whole strip.
    QPainter(this).fillRect(event->rect(), Qt::black);
}

} // namespace camdeck
