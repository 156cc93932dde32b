// SPDX-License-Identifier: GPL-3.0-or-later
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

namespace {

void freeFrame(void* frame) {
    FrameDeleter{}(static_cast<AVFrame*>(frame));
}

} // namespace

QImage ImageConverter::convert(const AVFrame& frame, QSize size) {
    if (frame.width <= 0 || frame.height <= 0 || frame.format < 0) {
        return {};
    }
    if (size.isEmpty()) {
        size = displaySize(frame);
    }
    // swscale's vector code writes whole blocks, past the end of a line whose width is not a multiple of
    // 16 (1448, a newer car's side camera). FFmpeg's own buffers carry the alignment and padding it
    // needs; the image is a view of one, freed with the last copy of the image. FFmpeg's
    // native-endian RGB32 is QImage's RGB32, and swscale sets the alpha to opaque.
    FramePtr target = makePictureFrame(size.width(), size.height(), AV_PIX_FMT_RGB32, true);
    if (!target || !scaler_.scale(frame, *target)) {
        return {};
    }
    uchar* const bits = target->data[0];
    const qsizetype bytesPerLine = target->linesize[0];
    AVFrame* const owner = target.release();
    return QImage(bits, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32, freeFrame, owner);
}

} // namespace camdeck::media
