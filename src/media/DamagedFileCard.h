// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a camera's tile shows where its file cannot be read (empty, not video, past the cut of a file
// cut off before its index) or is missing: a grey card saying "damaged file" (or "missing file") with
// the file's name, so a broken recording is not mistaken for a black picture. The player draws it in
// its view, an export into the tile's pictures.

#include <QIcon>
#include <QRect>
#include <QString>

class QPainter;

namespace camdeck {

// "damaged file" or "missing file" in the user's language. Safe on any thread (an export draws its
// cards on its chunks' threads): the translators are installed before any export starts.
QString damagedFileCardTitle(bool missing);

// Paints the card over `area` with `icon` above the title; without an icon (an export, which has no
// widget style), a warning sign of its own. The name is drawn as plain text, elided to fit.
void paintDamagedFilePlaceholder(QPainter& painter, const QRect& area, const QString& fileName,
                                 bool missing = false, const QIcon& icon = {});

} // namespace camdeck
