// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a remembered window goes when the screens may have changed since it was saved.

#include <QList>
#include <QRect>

namespace camdeck {

// The saved geometry unchanged while some screen still shows enough of its top edge to grab it;
// otherwise moved onto the screen it overlaps most (the first screen when it overlaps none), and
// shrunk to that screen's size when it is larger. `screens` are the screens' available areas.
QRect keepOnScreen(const QRect& saved, const QList<QRect>& screens);

} // namespace camdeck
