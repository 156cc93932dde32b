// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the window goes: the first time, at a size that fits the screen; later, where it was saved,
// as far as the screens there are now allow.

#include <QList>
#include <QRect>
#include <QSize>

namespace camdeck {

// The saved geometry unchanged while some screen still shows enough of its top edge to grab it;
// otherwise moved onto the screen it overlaps most (the first screen when it overlaps none), and
// shrunk to that screen's size when it is larger. `screens` are the screens' available areas.
QRect keepOnScreen(const QRect& saved, const QList<QRect>& screens);

// The size of a window opened for the first time: the size it was designed at where that fits the
// screen's available area `screen` with room for the window frame, else the largest that does, never
// below `smallest` (what its contents need) unless even that does not fit. Sizes in the screen's
// logical pixels, so a scale factor of 2 halves the room.
QSize firstWindowSize(QSize designed, QSize smallest, const QRect& screen);

} // namespace camdeck
