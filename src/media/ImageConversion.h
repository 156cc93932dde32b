#pragma once
// Decoded pictures to RGB QImages for the screen, with libswscale. The YUV range and matrix come from
// each frame, so the car's full-range footage keeps its true blacks and whites.

#include "media/FFmpegHandles.h"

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
    // The frame as an RGB32 image of exactly `size` (its display size when `size` is empty); a null
    // image when the frame cannot be converted.
    QImage convert(const AVFrame& frame, QSize size = {});

private:
    struct Shape {
        int width = 0, height = 0, format = -1, fullRange = -1, colorSpace = -1;
        int outWidth = 0, outHeight = 0;
        bool operator==(const Shape&) const = default;
    };
    SwsContextPtr context_;
    Shape shape_;
};

} // namespace camdeck::media
