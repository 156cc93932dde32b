// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/BurnInOverlay.h"

#include "library/FileNameFormatters.h"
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

constexpr double bandFraction = 0.075;
const QColor bandColour(0, 0, 0, 140);

std::uint8_t clampByte(double value) {
    return std::uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

// Un-premultiplied colour of a pixel and its alpha (0..1).
struct Pixel {
    double r, g, b, a;
};
Pixel pixelAt(const QImage& image, int x, int y) {
    const QRgb value = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    const double a = qAlpha(value) / 255.0;
    if (a <= 0)
        return {0, 0, 0, 0};
    return {qRed(value) / a, qGreen(value) / a, qBlue(value) / a, a};
}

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
    if (frame.format != AV_PIX_FMT_YUV420P && frame.format != AV_PIX_FMT_YUVJ420P)
        return false;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const int left = topLeft.x() & ~1, top = topLeft.y() & ~1;
    const int right = std::min(frame.width, left + image.width());
    const int bottom = std::min(frame.height, top + image.height());
    // Luma per pixel (full range BT.601, as the car's footage).
    for (int y = std::max(0, top); y < bottom; ++y) {
        std::uint8_t* row = frame.data[0] + std::ptrdiff_t(y) * frame.linesize[0];
        for (int x = std::max(0, left); x < right; ++x) {
            const Pixel p = pixelAt(image, x - left, y - top);
            if (p.a <= 0)
                continue;
            const double luma = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            row[x] = clampByte(row[x] * (1 - p.a) + luma * p.a);
        }
    }
    // Chroma per 2 x 2 block, from the block's mean colour and alpha.
    for (int y = std::max(0, top); y + 1 < bottom + 1; y += 2) {
        std::uint8_t* u = frame.data[1] + std::ptrdiff_t(y / 2) * frame.linesize[1];
        std::uint8_t* v = frame.data[2] + std::ptrdiff_t(y / 2) * frame.linesize[2];
        for (int x = std::max(0, left); x < right; x += 2) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < 2 && y + dy < bottom; ++dy)
                for (int dx = 0; dx < 2 && x + dx < right; ++dx) {
                    const Pixel p = pixelAt(image, x + dx - left, y + dy - top);
                    r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
                }
            if (a <= 0)
                continue;
            const double alpha = a / 4;
            r /= a, g /= a, b /= a;
            const double cb = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b;
            const double cr = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
            u[x / 2] = clampByte(u[x / 2] * (1 - alpha) + cb * alpha);
            v[x / 2] = clampByte(v[x / 2] * (1 - alpha) + cr * alpha);
        }
    }
    return true;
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
    : sources_(composition), unit_(unit), cache_(cache) {}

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
    for (const CompositionSource& source : sources) {
        const FileTelemetryPtr file = factsOf(source.path).telemetry;
        const TelemetryFrame* frame = file->hasTelemetry ? file->frameAt(source.fileTime) : nullptr;
        if (frame && frame->values) {
            text.speed = speedText(unit_, frame->values->vehicleSpeedMps) + u' ' + speedUnitText(unit_) +
                         QStringLiteral("  ") + gearLetter(frame->values->gearState);
            break;
        }
    }
    return text;
}

void BurnInOverlay::draw(media::MediaTime outputTime, AVFrame& canvas) const {
    const Text text = textAt(outputTime);
    if (text.dateTime.isEmpty() && text.speed.isEmpty())
        return;
    const QRect band = burnInBand(QSize(canvas.width, canvas.height));
    blendIntoYuv420(canvas, renderBurnInBand(band.size(), text.dateTime, text.speed), band.topLeft());
}

media::FrameOverlay makeBurnInFrameOverlay(const media::Composition& composition, SpeedUnit unit) {
    auto overlay = std::make_shared<const BurnInOverlay>(composition, unit, TelemetryCache::shared());
    return [overlay](media::MediaTime time, AVFrame& canvas) {
        overlay->draw(time, canvas);
        return true;
    };
}

} // namespace camdeck::telemetry
