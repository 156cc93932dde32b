#include "media/ImageConversion.h"

#include <algorithm>
#include <cmath>

namespace camdeck::media {

QSize fittedSize(QSize source, QSize bounds) {
    if (bounds.isEmpty() || source.isEmpty()) {
        return source;
    }
    const double scale = std::min(static_cast<double>(bounds.width()) / source.width(),
                                  static_cast<double>(bounds.height()) / source.height());
    const int width = std::clamp(static_cast<int>(std::lround(source.width() * scale)), 1, bounds.width());
    const int height = std::clamp(static_cast<int>(std::lround(source.height() * scale)), 1, bounds.height());
    return {width, height};
}

QSize displaySize(const AVFrame& frame) {
    const AVRational aspect = frame.sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0 || aspect.num == aspect.den) {
        return {frame.width, frame.height};
    }
    return {static_cast<int>(std::lround(frame.width * av_q2d(aspect))), frame.height};
}

QImage ImageConverter::convert(const AVFrame& frame, QSize size) {
    if (frame.width <= 0 || frame.height <= 0 || frame.format < 0) {
        return {};
    }
    if (size.isEmpty()) {
        size = displaySize(frame);
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    // A frame header over the image's pixels: FFmpeg's native-endian RGB32 is QImage's RGB32, and
    // swscale sets the alpha to opaque.
    FramePtr target = makeFrame();
    target->width = size.width();
    target->height = size.height();
    target->format = AV_PIX_FMT_RGB32;
    target->color_range = AVCOL_RANGE_JPEG;
    target->data[0] = image.bits();
    target->linesize[0] = static_cast<int>(image.bytesPerLine());
    if (!scaler_.scale(frame, *target)) {
        return {};
    }
    return image;
}

} // namespace camdeck::media
