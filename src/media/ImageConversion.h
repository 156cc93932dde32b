// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoded pictures to RGB QImages for the screen, with libswscale (through the FrameScaler the export
// uses, so both read the YUV range and matrix of each frame the same way and the car's full-range
// footage keeps its true blacks and whites).

#include "media/FFmpegHandles.h"
#include "media/FrameScaler.h"

#include <QImage>
#include <QSize>

namespace camdeck::media {

// The largest size inside `bounds` with the aspect of `source` (never larger than `bounds`, at least
// 1 x 1 when both are non-empty); `source` itself when `bounds` is empty.
QSize fittedSize(QSize source, QSize bounds);

// The size a picture is meant to be shown at: its coded size with the pixel aspect applied.
QSize displaySize(const AVFrame& frame);

class ImageConverter {
public:
    explicit ImageConverter(ScaleFilter filter = ScaleFilter::bilinear) : scaler_(filter) {}
    // The frame as an RGB32 image of exactly `size` (its display size when `size` is empty); a null
    // image when the frame cannot be converted.
    QImage convert(const AVFrame& frame, QSize size = {});

private:
    FrameScaler scaler_;
};

} // namespace camdeck::media
