// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/BurnInOverlay.h"

#include "library/FileNameFormatters.h"
#include "telemetry/TelemetryCache.h"
#include "telemetry/YuvOverlayImage.h"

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

constexpr double bandFraction = 0.075;
const QColor bandColour(0, 0, 0, 140);

} // namespace

QRect burnInBand(QSize canvas) {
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
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setBold(true);
    font.setPixelSize(std::max(8, int(bandSize.height() * 0.56)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const int margin = std::max(4, bandSize.height() / 3);
    const QRect area = QRect(QPoint(0, 0), bandSize).adjusted(margin, 0, -margin, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, left);
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, right);
    return band;
}

bool blendIntoYuv420(AVFrame& frame, const QImage& image, QPoint topLeft) {
    const YuvOverlayImage overlay(image);
    return !overlay.isEmpty() && overlay.blendInto(frame, topLeft);
}

QDateTime cameraFileStamp(const QString& path) {
    QString name = QFileInfo(path).fileName();
    if (!name.endsWith(QStringLiteral(".mp4")))
        return {};
    name.chop(4);
    if (name.endsWith(QStringLiteral("-transcoded")))
        name.chop(int(QStringLiteral("-transcoded").size()));
    for (const Camera camera : realCameras) {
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
    : sources_(composition), unit_(unit), cache_(cache) {
    int cameras = 0;
    for (const media::CompositionTrack& track : composition.tracks())
        cameras += track.isEmpty() ? 0 : 1;
    oneCamera_ = cameras == 1;
}

std::optional<TelemetryValues> BurnInOverlay::valuesAt(media::MediaTime outputTime) const {
    for (const CompositionSource& source : sources_.at(outputTime)) {
        const FileTelemetryPtr file = factsOf(source.path).telemetry;
        const TelemetryFrame* frame = file->hasTelemetry ? file->frameAt(source.fileTime) : nullptr;
        if (frame && frame->values)
            return frame->values;
    }
    return std::nullopt;
}

InstrumentPanelLayout BurnInOverlay::panelLayout(QSize canvas) const {
    const QSizeF tile =
        oneCamera_ ? QSizeF(canvas) : QSizeF(canvas.height() / 2.0 * 4 / 3, canvas.height() / 2.0);
    return instrumentPanelLayout(tile, 0);
}

BurnInOverlay::FileFacts BurnInOverlay::factsOf(const QString& path) const {
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = files_.find(path); it != files_.end())
            return it->second;
    }
    FileFacts facts{cameraFileStamp(path), cache_.telemetryOf(path)};
    const std::lock_guard lock(mutex_);
    files_.emplace(path, facts);
    return facts;
}

BurnInOverlay::Text BurnInOverlay::textAt(media::MediaTime outputTime) const {
    Text text;
    const std::vector<CompositionSource> sources = sources_.at(outputTime);
    for (const CompositionSource& source : sources) {
        const QDateTime stamp = factsOf(source.path).stamp;
        if (!stamp.isValid())
            continue;
        const QDateTime moment = stamp.addMSecs(std::llround(source.fileTime.seconds() * 1000.0));
        text.dateTime = moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    }
    if (const auto values = valuesAt(outputTime))
        text.speed = speedText(unit_, values->vehicleSpeedMps) + u' ' + speedUnitText(unit_) +
                     QStringLiteral("  ") + gearLetter(values->gearState);
    return text;
}

void BurnInOverlay::draw(media::MediaTime outputTime, AVFrame& canvas) const {
    const Text text = textAt(outputTime);
    if (text.dateTime.isEmpty() && text.speed.isEmpty())
        return;
    const QSize size(canvas.width, canvas.height);
    const QRect band = burnInBand(size);
    const QString bandKey = QStringLiteral("band %1x%2 ").arg(band.width()).arg(band.height()) +
                            text.dateTime + u'\n' + text.speed;
    prepared(bandKey, [&] {
        return renderBurnInBand(band.size(), text.dateTime, text.speed);
    })->blendInto(canvas, band.topLeft());
    const auto values = valuesAt(outputTime);
    if (!values)
        return;
    // What the panel shows, to the degree and percent it can show it: consecutive pictures often
    // show the same and share one drawing.
    TelemetryValues shown = *values;
    shown.steeringWheelAngle = std::round(shown.steeringWheelAngle);
    shown.acceleratorPedalPosition = std::round(shown.acceleratorPedalPosition);
    InstrumentPanelLayout layout = panelLayout(size);
    // On even coordinates for the chroma planes; the image holds the panel only.
    const QRect area = layout.panel.toAlignedRect();
    const QPoint at(area.left() & ~1, area.top() & ~1);
    layout.panel.translate(-QPointF(at));
    const QString panelKey = QStringLiteral("panel %1x%2 %3 %4 %5 %6%7%8 %9 %10 %11")
                                 .arg(area.width())
                                 .arg(area.height())
                                 .arg(speedText(unit_, shown.vehicleSpeedMps), gearLetter(shown.gearState))
                                 .arg(int(shown.autopilotState))
                                 .arg(int(shown.blinkerOnLeft))
                                 .arg(int(shown.blinkerOnRight))
                                 .arg(int(shown.brakeApplied))
                                 .arg(shown.acceleratorPedalPosition)
                                 .arg(shown.steeringWheelAngle)
                                 .arg(int(unit_));
    prepared(panelKey, [&] {
        QImage image(area.width() + 2, area.height() + 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintInstrumentPanel(painter, layout, shown, unit_);
        return image;
    })->blendInto(canvas, at);
}

std::shared_ptr<const YuvOverlayImage> BurnInOverlay::prepared(const QString& key,
                                                               const std::function<QImage()>& render) const {
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = images_.find(key); it != images_.end())
            return it->second;
    }
    auto image = std::make_shared<const YuvOverlayImage>(render());
    const std::lock_guard lock(mutex_);
    if (images_.size() >= 64) // a few seconds' worth; chunks drawing at once each find theirs
        images_.clear();
    return images_.emplace(key, std::move(image)).first->second;
}

media::FrameOverlay makeBurnInFrameOverlay(const media::Composition& composition, SpeedUnit unit) {
    auto overlay = std::make_shared<const BurnInOverlay>(composition, unit, TelemetryCache::shared());
    return [overlay](const media::OutputFrameMoment& moment, AVFrame& canvas) {
        // The moment shown, not the movie's time: a timelapse or a joined span shows the footage's clock.
        overlay->draw(moment.compositionTime, canvas);
        return true;
    };
}

} // namespace camdeck::telemetry
