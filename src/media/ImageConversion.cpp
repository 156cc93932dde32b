#include "media/ImageConversion.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace camdeck::media {

namespace {

// The yuvj formats are the full-range twins of the plain ones; swscale wants the plain format plus an
// explicit range.
AVPixelFormat plainFormat(AVPixelFormat format) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    default:
        return format;
    }
}

bool isFullRangeFrame(const AVFrame& frame) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    return frame.color_range == AVCOL_RANGE_JPEG || plainFormat(format) != format;
}

// Untagged HD pictures use BT.709 as most players assume; untagged SD ones BT.601.
int swsColorSpace(const AVFrame& frame) {
    switch (frame.colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_BT470BG:
        return SWS_CS_ITU601;
    default:
        return frame.height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

} // namespace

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
    const AVPixelFormat format = plainFormat(static_cast<AVPixelFormat>(frame.format));
    const Shape shape{frame.width,          frame.height, format,       isFullRangeFrame(frame) ? 1 : 0,
                      swsColorSpace(frame), size.width(), size.height()};
    if (!context_ || !(shape == shape_)) {
        context_.reset(sws_getContext(frame.width, frame.height, format, size.width(), size.height(),
                                      AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!context_) {
            return {};
        }
        const int* coefficients = sws_getCoefficients(shape.colorSpace);
        sws_setColorspaceDetails(context_.get(), coefficients, shape.fullRange, coefficients, 1, 0, 1 << 16,
                                 1 << 16);
        shape_ = shape;
    }
    // FFmpeg's native-endian RGB32 is QImage's RGB32; swscale sets the alpha to opaque.
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(context_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    return image;
}

} // namespace camdeck::media
