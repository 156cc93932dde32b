// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FrameScaler.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace camdeck::media {

namespace {

// Converts pictures with libswscale and allocates frames to convert into. scale() reduces both
// frames to a Shape of sizes, plain formats and ranges, and builds a new context when that differs
// from the last one. A yuvj format counts as its plain format in full range, so YUVJ420P and
// YUV420P marked as JPEG range give the same shape. The context and shape change inside scale(),
// so two threads must not use one scaler at once.
bool isJpegFormat(int format) {
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
           format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

// swscale wants the plain format and the range stated apart; it warns about the yuvj formats.
int plainFormat(int format) {
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}

int colorspaceOf(const AVFrame& frame) {
    switch (frame.colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return SWS_CS_DEFAULT; // BT.601, what H.264 assumes when the stream says nothing
    }
}

} // namespace

// A yuvj format means full range even when the frame's colour range is left unspecified.
bool isFullRange(const AVFrame& frame) {
    return frame.color_range == AVCOL_RANGE_JPEG || isJpegFormat(frame.format);
}

bool FrameScaler::scale(const AVFrame& source, AVFrame& destination) {
    const Shape shape{
        source.width,      source.height,      plainFormat(source.format),      isFullRange(source),
        destination.width, destination.height, plainFormat(destination.format), isFullRange(destination)};
    if (!context_ || !(shape == shape_)) {
        // The ranges must be known when the context is made: with equal sizes and formats swscale
        // otherwise picks a plain copy that ignores them.
        context_.reset(sws_alloc_context());
        SwsContext* c = context_.get();
        if (!c) {
            return false;
        }
        av_opt_set_int(c, "srcw", shape.sourceWidth, 0);
        av_opt_set_int(c, "srch", shape.sourceHeight, 0);
        av_opt_set_int(c, "src_format", shape.sourceFormat, 0);
        av_opt_set_int(c, "src_range", shape.sourceFullRange, 0);
        av_opt_set_int(c, "dstw", shape.width, 0);
        av_opt_set_int(c, "dsth", shape.height, 0);
        av_opt_set_int(c, "dst_format", shape.format, 0);
        av_opt_set_int(c, "dst_range", shape.fullRange, 0);
        av_opt_set_int(c, "sws_flags", filter_ == ScaleFilter::area ? SWS_AREA : SWS_BILINEAR, 0);
        if (sws_init_context(c, nullptr, nullptr) < 0) {
            // shape_ still describes the earlier context here. Without the reset, a later call
            // with that earlier shape would scale with this context, whose setup failed.
            context_.reset();
            return false;
        }
        const int* coefficients = sws_getCoefficients(colorspaceOf(source));
        // Both sides get the same coefficients, so the range may change but the colour matrix does
        // not. Brightness 0 and 1 << 16, which is 1.0 in 16.16 fixed point, leave brightness,
        // contrast and saturation as they are.
        sws_setColorspaceDetails(c, coefficients, shape.sourceFullRange, coefficients, shape.fullRange, 0,
                                 1 << 16, 1 << 16);
        shape_ = shape;
    }
    // The whole picture goes in as one slice from row 0; the result is the number of rows written.
    const int lines = sws_scale(context_.get(), source.data, source.linesize, 0, source.height,
                                destination.data, destination.linesize);
    return lines > 0;
}

FramePtr makePictureFrame(int width, int height, AVPixelFormat format, bool fullRange) {
    FramePtr frame(av_frame_alloc());
    if (!frame) {
        return nullptr;
    }
    frame->width = width;
    frame->height = height;
    frame->format = format;
    frame->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    // Size and format must be set before this call, which works out the planes from them;
    // alignment 0 lets FFmpeg choose. On failure the holder frees the frame.
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        return nullptr;
    }
    return frame;
}

} // namespace camdeck::media
