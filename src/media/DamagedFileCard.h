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

inline constexpr const char* damagedFileTitle = "damaged file";
inline constexpr const char* missingFileTitle = "missing file";

// Paints the card over `area` with `icon` above the title; without an icon (an export, which has no
// widget style), a warning sign of its own. The name is drawn as plain text, elided to fit.
void paintDamagedFilePlaceholder(QPainter& painter, const QRect& area, const QString& fileName,
                                 const char* title = damagedFileTitle, const QIcon& icon = {});

} // namespace camdeck
