// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/BurnInOverlay.h"

#include "library/FileNameFormatters.h"
#include "media/YuvOverlayImage.h"
#include "telemetry/TelemetryCache.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace camdeck::telemetry {

namespace {

// Draws a translucent band with date, time, speed and gear, and an instrument panel, into the YUV
// pictures of an export. The callback from makeBurnInFrameOverlay calls draw, which finds the
// files on screen through sources_, takes their stamp and telemetry from factsOf and blends images
// obtained from prepared. The two caches, files_ and pieces_, share mutex_, which is held for
// lookups and inserts but not while reading a file or painting. Pieces start on even coordinates
// because 4:2:0 chroma has one sample for two by two pixels.
constexpr double bandFraction = 0.075;
const QColor bandColour(0, 0, 0, 140);

// Fonts are made only when a piece is drawn, not for every picture.
QFont bandFont(int bandHeight) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setBold(true);
    // A band 80 pixels high gives 44.8, cut to 44. The floor of 8 keeps the size above zero, which
    // setPixelSize requires.
    font.setPixelSize(std::max(8, int(bandHeight * 0.56)));
    return font;
}

int bandMargin(int bandHeight) {
    return std::max(4, bandHeight / 3);
}

} // namespace

QRect burnInBand(QSize canvas) {
    // A picture 1080 high gives 81 rows, made even as 80, with the top at row 1000. At 1079 the
    // top is rounded down from 999 to 998 and the band is 81 rows, so it still reaches the last
    // row.
    int height = int(std::lround(canvas.height() * bandFraction)) & ~1;
    height = std::min(height, (canvas.height() / 10) & ~1);
    const int top = (canvas.height() - height) & ~1;
    return QRect(0, top, canvas.width(), canvas.height() - top);
}

QImage renderBurnInBand(QSize bandSize, const QString& left, const QString& right) {
    QImage band(bandSize, QImage::Format_ARGB32_Premultiplied);
    band.fill(bandColour);
    QPainter painter(&band);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(bandFont(bandSize.height()));
    painter.setPen(Qt::white);
    const int margin = bandMargin(bandSize.height());
    // bandTextPiece lays its text out in the same rectangle; change the two together or the texts
    // move apart from this picture.
    const QRect area = QRect(QPoint(0, 0), bandSize).adjusted(margin, 0, -margin, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, left);
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, right);
    return band;
}

bool blendIntoYuv420(AVFrame& frame, const QImage& image, QPoint topLeft) {
    const media::YuvOverlayImage overlay(image);
    return !overlay.isEmpty() && overlay.blendInto(frame, topLeft);
}

// Strips the name from its end: "2024-05-11_12-03-27-front-transcoded.mp4" loses ".mp4", then
// "-transcoded", then the camera's suffix, which leaves the stamp for stampDate. The extension has
// to go first, since the other endings stand before it.
QDateTime cameraFileStamp(const QString& path) {
    QString name = QFileInfo(path).fileName();
    if (!name.endsWith(QStringLiteral(".mp4")))
        return {};
    name.chop(4);
    if (name.endsWith(QStringLiteral("-transcoded")))
        name.chop(int(QStringLiteral("-transcoded").size()));
    for (const Camera camera : realCameras) {
        // The suffix loses its last four characters to match the name, which has already lost its
        // extension.
        QString suffix = cameraSuffix(camera);
        suffix.chop(4);
        if (name.endsWith(suffix)) {
            name.chop(suffix.size());
            return FileNameFormatters().stampDate(name).value_or(QDateTime());
        }
    }
    return {};
}

BurnInOverlay::BurnInOverlay(const media::Composition& composition, SpeedUnit unit, TelemetryCache& cache)
    : sources_(composition), unit_(unit), cache_(cache) {}

// Sources are tried in the order sources_ gives them. One without telemetry, without a frame at
// its file time or with a frame that has no values gives way to the next.
std::optional<TelemetryValues> BurnInOverlay::valuesAt(media::MediaTime outputTime) const {
    for (const CompositionSource& source : sources_.at(outputTime)) {
        const FileTelemetryPtr file = factsOf(source.path).telemetry;
        const TelemetryFrame* frame = file->hasTelemetry ? file->frameAt(source.fileTime) : nullptr;
        if (frame && frame->values)
            return frame->values;
    }
    return std::nullopt;
}

InstrumentPanelLayout BurnInOverlay::panelLayout(QRect tile) {
    // Laid out as if the tile began at 0,0; the panel is then moved to the tile's real corner.
    InstrumentPanelLayout layout = instrumentPanelLayout(QSizeF(tile.size()), 0);
    layout.panel.translate(QPointF(tile.topLeft()));
    return layout;
}

BurnInOverlay::FileFacts BurnInOverlay::factsOf(const QString& path) const {
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = files_.find(path); it != files_.end())
            return it->second;
    }
    // Read without the lock, so a slow file does not hold up threads that need another. Two
    // threads may read the same new file; emplace then keeps the first entry.
    FileFacts facts{cameraFileStamp(path), cache_.telemetryOf(path)};
    const std::lock_guard lock(mutex_);
    files_.emplace(path, facts);
    return facts;
}

BurnInOverlay::Text BurnInOverlay::textAt(media::MediaTime outputTime) const {
    Text text;
    const std::vector<CompositionSource> sources = sources_.at(outputTime);
    // The clock comes from the first source whose name holds a stamp. The speed is looked up
    // separately below, so the two can come from different files.
    for (const CompositionSource& source : sources) {
        const QDateTime stamp = factsOf(source.path).stamp;
        if (!stamp.isValid())
            continue;
        // A file stamped 12:03:27 and shown 5.4 s in gives 12:03:32.400, displayed as 12:03:32.
        const QDateTime moment = stamp.addMSecs(std::llround(source.fileTime.seconds() * 1000.0));
        text.dateTime = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    }
    if (const auto values = valuesAt(outputTime))
        text.speed = speedText(unit_, values->vehicleSpeedMps) + u' ' + speedUnitText(unit_) +
                     QStringLiteral("  ") + gearLetter(values->gearState);
    return text;
}

namespace {

// One of the band's texts alone, on a transparent image just wider than it, placed where
// renderBurnInBand puts it; its left edge even, for the chroma.
BurnInOverlay::Piece bandTextPiece(QRect band, const QString& text, Qt::Alignment side) {
    const QFont font = bandFont(band.height());
    const int margin = bandMargin(band.height());
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    // In a band 1920 wide and 80 high the margin is 26. A text 500 wide on the right starts at
    // 1394; with four pixels of room on each side, the image covers 1390 to 1898.
    const int textLeft = side == Qt::AlignLeft ? margin : band.width() - margin - advance;
    const int left = std::max(0, textLeft - 4) & ~1;
    const int right = std::min(band.width(), textLeft + advance + 4);
    // At least two pixels wide, because QPainter cannot paint on an image without width.
    QImage image(std::max(2, right - left), band.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Shifted so that the text can be laid out in the whole band's area while the image holds only
    // its slice.
    painter.translate(-left, 0);
    const QRect area = QRect(QPoint(0, 0), band.size()).adjusted(margin, 0, -margin, 0);
    painter.drawText(area, side | Qt::AlignVCenter, text);
    return {image, band.topLeft() + QPoint(left, 0)};
}

QString rectKey(const QRectF& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

void BurnInOverlay::drawBand(const Text& text, AVFrame& canvas) const {
    const QRect band = burnInBand(QSize(canvas.width, canvas.height));
    const QString size = rectKey(band);
    const PreparedPiece background = prepared(QStringLiteral("band ") + size, [&] {
        QImage image(band.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(bandColour);
        return Piece{image, band.topLeft()};
    });
    // Blended before the texts, which go on top of it.
    background.image->blendInto(canvas, background.at);
    for (const auto& entry :
         {std::pair(text.dateTime, Qt::AlignLeft), std::pair(text.speed, Qt::AlignRight)}) {
        // Named copies rather than structured bindings, which the lambda below could not capture
        // before C++20 compilers caught up (clang 14 refuses).
        const QString& string = entry.first;
        const auto side = entry.second;
        if (string.isEmpty())
            continue;
        // The key holds all that bandTextPiece draws from: band, side and text. Anything new that
        // changes the drawing must go in too, or an old image is reused. The text is appended
        // after the arg calls, so a percent sign in it is not taken for a placeholder.
        const QString key = QStringLiteral("text %1 %2 ").arg(size).arg(int(side)) + string;
        const PreparedPiece piece = prepared(key, [&] { return bandTextPiece(band, string, side); });
        piece.image->blendInto(canvas, piece.at);
    }
}

void BurnInOverlay::drawPanel(const TelemetryValues& values, QRect tile, AVFrame& canvas) const {
    // What the panel shows, to the degree and percent it can show it: consecutive pictures often
    // show the same and share one drawing.
    TelemetryValues shown = values;
    // Angles of 11.8 and 12.4 degrees both become 12, so they give the same key and one drawing.
    shown.steeringWheelAngle = std::round(shown.steeringWheelAngle);
    shown.acceleratorPedalPosition = std::round(shown.acceleratorPedalPosition);
    const InstrumentPanelLayout layout = panelLayout(tile);
    for (const InstrumentPanelPiece& piece : instrumentPanelPieces(layout)) {
        const QString key = QStringLiteral("panel %1 ").arg(rectKey(piece.area)) +
                            instrumentPanelPartKey(piece.part, layout, shown, unit_);
        const PreparedPiece prepared = this->prepared(key, [&] {
            // On even coordinates for the chroma, a pixel of room around the part for its edges.
            const QRect area = piece.area.toAlignedRect().adjusted(-2, -2, 2, 2);
            // QRect's right() is the last pixel inside, hence the + 1. An area widened to 99
            // through 123 starts at 98 and is 26 pixels wide.
            const QPoint at(area.left() & ~1, area.top() & ~1);
            QImage image(area.right() + 1 - at.x(), area.bottom() + 1 - at.y(),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // The layout is in canvas coordinates; this puts the canvas point `at` on the image's
            // corner.
            painter.translate(-QPointF(at));
            paintInstrumentPanelPart(painter, layout, piece.part, shown, unit_);
            return Piece{image, at};
        });
        prepared.image->blendInto(canvas, prepared.at);
    }
}

void BurnInOverlay::draw(media::MediaTime outputTime, QRect panelTile, AVFrame& canvas) const {
    const Text text = textAt(outputTime);
    // Telemetry values always give a speed text, so leaving here never skips a panel that had
    // something to show.
    if (text.dateTime.isEmpty() && text.speed.isEmpty())
        return;
    drawBand(text, canvas);
    if (const auto values = valuesAt(outputTime); values && !panelTile.isEmpty())
        drawPanel(*values, panelTile, canvas);
}

BurnInOverlay::PreparedPiece BurnInOverlay::prepared(const QString& key,
                                                     const std::function<Piece()>& render) const {
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = pieces_.find(key); it != pieces_.end())
            return it->second;
    }
    // Painted without the lock, so other threads can go on. Two threads may draw the same key; the
    // first one inserted is kept and is the only one counted in pieceBytes_.
    const Piece piece = render();
    // Shared ownership lets a thread finish blending an image that another thread has just cleared
    // from the map.
    PreparedPiece ready{std::make_shared<const media::YuvOverlayImage>(piece.image), piece.at};
    const std::lock_guard lock(mutex_);
    // A few seconds' worth for every chunk drawing at once; all are let go when it is full.
    constexpr std::size_t keptBytes = 32 << 20;
    // The limit is 32 MiB. Emptying comes before the insert, so a single piece above the limit is
    // still kept.
    if (pieceBytes_ + ready.image->byteSize() > keptBytes) {
        pieces_.clear();
        pieceBytes_ = 0;
    }
    const auto [it, added] = pieces_.emplace(key, ready);
    if (added)
        pieceBytes_ += ready.image->byteSize();
    return it->second;
}

QRect panelTileOf(const media::OutputFrameMoment& moment, int firstTrackID, QSize canvas) {
    const auto rectOf = [](const media::PixelRect& r) { return QRect(r.x, r.y, r.width, r.height); };
    // The first track is looked for in every layer before the second loop settles for another, so
    // the order of the layers does not decide against it.
    for (const media::LayerSource& layer : moment.layers)
        if (layer.trackID == firstTrackID && !layer.tile.isEmpty())
            return rectOf(layer.tile);
    for (const media::LayerSource& layer : moment.layers)
        if (!layer.tile.isEmpty())
            return rectOf(layer.tile);
    return QRect(QPoint(0, 0), canvas);
}

media::FrameOverlay makeBurnInFrameOverlay(const media::Composition& composition, SpeedUnit unit) {
    // The callback holds the overlay by shared pointer, so its copies use the same caches and keep
    // them alive.
    auto overlay = std::make_shared<const BurnInOverlay>(composition, unit, TelemetryCache::shared());
    const int firstTrackID = composition.tracks().empty() ? 0 : composition.tracks().front().trackID();
    return [overlay, firstTrackID](const media::OutputFrameMoment& moment, AVFrame& canvas) {
        // The moment shown, not the movie's time: a timelapse or a joined span shows the footage's clock.
        overlay->draw(moment.compositionTime,
                      panelTileOf(moment, firstTrackID, {canvas.width, canvas.height}), canvas);
        return true;
    };
}

} // namespace camdeck::telemetry
