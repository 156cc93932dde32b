// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a camera's tile shows for a minute whose file cannot be read at all (empty, cut off before its
// index, or not video): a grey card saying "damaged file" with the file's name, so a broken recording
// is not mistaken for a black picture.

#include <QRect>
#include <QString>

class QPainter;

namespace camdeck {

inline constexpr const char* damagedFileTitle = "damaged file";

// Paints the card over `area`. The name is drawn as plain text, elided to fit.
void paintDamagedFilePlaceholder(QPainter& painter, const QRect& area, const QString& fileName);

} // namespace camdeck
