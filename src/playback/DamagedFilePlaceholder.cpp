// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/DamagedFilePlaceholder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace camdeck {

// Paints a dark card with a warning icon, a bold title and a file name stacked in the middle of
// the area. Font and icon sizes follow the area's height within fixed limits, while the margin
// follows its width. The painter's state is saved and restored, so the caller's pen and font
// survive.
void paintDamagedFilePlaceholder(QPainter& painter, const QRect& area, const QString& fileName,
                                 const char* titleText) {
    painter.save();
    painter.fillRect(area, QColor(48, 48, 48));
    const int margin = std::max(4, area.width() / 40);
    const QRect inner = area.adjusted(margin, margin, -margin, -margin);

    QFont title = painter.font();
    title.setBold(true);
    // For an area 640x360, the margin is 16, the title 30 limited to 28, the name 20 limited to
    // 18, and the icon 60.
    title.setPixelSize(std::clamp(area.height() / 12, 9, 28));
    QFont name = painter.font();
    name.setPixelSize(std::clamp(area.height() / 18, 8, 18));
    const QFontMetrics titleMetrics(title);
    const QFontMetrics nameMetrics(name);

    const int iconSize = std::clamp(area.height() / 6, 12, 64);
    // This sum has to match the steps by which y advances below, or the stack sits off centre.
    // When it exceeds the inner height, the stack starts at the top margin.
    const int total = iconSize + margin + titleMetrics.height() + margin / 2 + nameMetrics.height();
    int y = inner.top() + std::max(0, (inner.height() - total) / 2);
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    icon.paint(&painter, QRect(inner.center().x() - iconSize / 2, y, iconSize, iconSize));
    y += iconSize + margin;

    painter.setPen(QColor(235, 235, 235));
    painter.setFont(title);
    painter.drawText(QRect(inner.left(), y, inner.width(), titleMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(titleText));
    y += titleMetrics.height() + margin / 2;

    painter.setPen(QColor(190, 190, 190));
    painter.setFont(name);
    // drawText with a plain string never reads markup: a name from the drive is shown as it is.
    painter.drawText(QRect(inner.left(), y, inner.width(), nameMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop,
                     nameMetrics.elidedText(fileName, Qt::ElideMiddle, inner.width()));
    painter.restore();
}

} // namespace camdeck
