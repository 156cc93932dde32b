// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/CanvasPool.h"

namespace camdeck::media {

namespace {

int alignedWidth(int width) {
    return (width + 63) & ~63; // keeps every line on a cache line, as the SIMD copies like it
}

} // namespace

CanvasPool::CanvasPool(VideoSize size) : size_(size) {
    const int chromaWidth = (size.width + 1) / 2;
    const int chromaHeight = (size.height + 1) / 2;
    linesizes_ = {alignedWidth(size.width), alignedWidth(chromaWidth), alignedWidth(chromaWidth)};
    const std::array<int, 3> heights{size.height, chromaHeight, chromaHeight};
    for (std::size_t i = 0; i < planes_.size(); ++i) {
        // Extra padding: swscale and the encoders may read a little past a plane's end.
        planes_[i] = av_buffer_pool_init(static_cast<std::size_t>(linesizes_[i]) * heights[i] + 64, nullptr);
    }
}

CanvasPool::~CanvasPool() {
    for (AVBufferPool*& pool : planes_) {
        av_buffer_pool_uninit(&pool); // frees lazily, after the last outstanding canvas
    }
}

FramePtr CanvasPool::acquire() {
    FramePtr frame = makeFrame();
    if (!frame) {
        return nullptr;
    }
    frame->width = size_.width;
    frame->height = size_.height;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->color_range = AVCOL_RANGE_JPEG;
    for (std::size_t i = 0; i < planes_.size(); ++i) {
        if (!planes_[i]) {
            return nullptr;
        }
        frame->buf[i] = av_buffer_pool_get(planes_[i]);
        if (!frame->buf[i]) {
            return nullptr;
        }
        frame->data[i] = frame->buf[i]->data;
        frame->linesize[i] = linesizes_[i];
    }
    return frame;
}

} // namespace camdeck::media
