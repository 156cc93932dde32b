// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DamagedFileCard.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace camdeck {

namespace {

// A yellow triangle with an exclamation mark, in `box`.
void paintWarningSign(QPainter& painter, const QRect& box) {
    // Antialiasing, pen and brush are changed below; the save and restore pair hands the painter
    // back to the card's drawing as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(box);
    QPainterPath triangle;
    triangle.moveTo(r.center().x(), r.top() + r.height() * 0.06);
    triangle.lineTo(r.right() - r.width() * 0.04, r.bottom() - r.height() * 0.1);
    triangle.lineTo(r.left() + r.width() * 0.04, r.bottom() - r.height() * 0.1);
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(240, 190, 40));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    // Bar and dot scale with the box: at 64 pixels the bar is 6.4 wide and ends 39.7 down, and the
    // dot of radius 3.84 starts at 43.5, which leaves a gap between them.
    const double w = r.width() * 0.1;
    painter.drawRoundedRect(QRectF(r.center().x() - w / 2, r.top() + r.height() * 0.32, w, r.height() * 0.3),
                            w / 3, w / 3);
    painter.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.74), w * 0.6, w * 0.6);
    painter.restore();
}

} // namespace

QString damagedFileCardTitle(bool missing) {
    // A free function has no tr(), so the translation context is spelled out; it must match the
    // one in the translation files.
    return missing ? QCoreApplication::translate("camdeck::DamagedFileCard", "missing file")
                   : QCoreApplication::translate("camdeck::DamagedFileCard", "damaged file");
}

void paintDamagedFilePlaceholder(QPainter& painter, const QRect& area, const QString& fileName, bool missing,
                                 const QIcon& icon) {
    painter.save();
    painter.fillRect(area, QColor(48, 48, 48));
    // A 640 pixel wide area gets a margin of 16; below 160 wide it stays at 4.
    const int margin = std::max(4, area.width() / 40);
    const QRect inner = area.adjusted(margin, margin, -margin, -margin);

    QFont title = painter.font();
    title.setBold(true);
    title.setPixelSize(std::clamp(area.height() / 12, 9, 28));
    // Taken from the painter again, not from the title's font, so that the name is not bold.
    QFont name = painter.font();
    name.setPixelSize(std::clamp(area.height() / 18, 8, 18));
    const QFontMetrics titleMetrics(title);
    const QFontMetrics nameMetrics(name);

    // Icon and text follow the area's height within limits: 360 high gives an icon of 60, a title
    // of 28 (30 before the clamp) and a name of 18.
    const int iconSize = std::clamp(area.height() / 6, 12, 64);
    const int total = iconSize + margin + titleMetrics.height() + margin / 2 + nameMetrics.height();
    // Centres the block; one taller than the inner area starts at its top, so the icon is never
    // pushed above it.
    int y = inner.top() + std::max(0, (inner.height() - total) / 2);
    const QRect iconBox(inner.center().x() - iconSize / 2, y, iconSize, iconSize);
    if (icon.isNull())
        paintWarningSign(painter, iconBox);
    else
        icon.paint(&painter, iconBox);
    y += iconSize + margin;

    painter.setPen(QColor(235, 235, 235));
    painter.setFont(title);
    painter.drawText(QRect(inner.left(), y, inner.width(), titleMetrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, damagedFileCardTitle(missing));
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
