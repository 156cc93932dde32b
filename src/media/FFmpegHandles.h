// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owning holders for FFmpeg objects. Every av_*_free call of the program lives here, so a handle can
// never leak or be freed twice on an early return.

#include "media/MediaTime.h"

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace camdeck::media {

// Also frees the reading callbacks' state when the context reads through them (openCustomInput).
void closeInput(AVFormatContext* context);
struct InputFormatContextDeleter {
    void operator()(AVFormatContext* context) const { closeInput(context); }
};
// Closes its file (if the muxer opened one) and frees the context.
struct OutputFormatContextDeleter {
    void operator()(AVFormatContext* context) const {
        if (context != nullptr && context->oformat != nullptr &&
            (context->oformat->flags & AVFMT_NOFILE) == 0) {
            avio_closep(&context->pb);
        }
        avformat_free_context(context);
    }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct SwsContextDeleter {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct DictionaryDeleter {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

using InputFormatContextPtr = std::unique_ptr<AVFormatContext, InputFormatContextDeleter>;
using OutputFormatContextPtr = std::unique_ptr<AVFormatContext, OutputFormatContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextDeleter>;
using DictionaryPtr = std::unique_ptr<AVDictionary, DictionaryDeleter>;

// A decoded picture several owners may hold (a queue, a cache, the view painting it). Read-only once
// shared.
using SharedFrame = std::shared_ptr<const AVFrame>;

inline FramePtr makeFrame() {
    return FramePtr(av_frame_alloc());
}
inline PacketPtr makePacket() {
    return PacketPtr(av_packet_alloc());
}
inline SharedFrame shareFrame(FramePtr frame) {
    return SharedFrame(frame.release(), FrameDeleter{});
}
// A new reference to the same buffers (no pixel copy).
FramePtr cloneFrame(const AVFrame* frame);

// Opens `path` for demuxing; null when it cannot be opened or its streams cannot be read. When it
// cannot, and `parameterSetSource` names a readable file of the same camera, a file cut off before its
// index is read with that file's parameter sets (CutOffMovie.h).
// `probe` false skips the probing (avformat_find_stream_info), which decodes a picture of each stream:
// the container's header still gives the streams, their sizes and timing, but not the pixel format.
InputFormatContextPtr openInput(const std::string& path, const std::string& parameterSetSource = {},
                                bool probe = true);
// Whether the context reads a cut-off file through a made-up index.
inline bool readsCutOffFile(const AVFormatContext& context) {
    return (context.flags & AVFMT_FLAG_CUSTOM_IO) != 0;
}

// The state behind an input read through callbacks instead of a file; the context owns it.
struct CustomInput {
    virtual ~CustomInput() = default;
};
using ReadInputCallback = int (*)(void* opaque, std::uint8_t* buffer, int size);
using SeekInputCallback = std::int64_t (*)(void* opaque, std::int64_t offset, int whence);
// Opens an input whose bytes come from `read` and `seek`, which get `input` (a CustomInput*) as their
// opaque pointer; `name` is for FFmpeg's messages. Null, `input` freed, when it cannot be read.
InputFormatContextPtr openCustomInput(const std::string& name, std::unique_ptr<CustomInput> input,
                                      ReadInputCallback read, SeekInputCallback seek, bool probe = true);

// FFmpeg's message for an error code.
std::string errorText(int errorCode);

// Ticks of an FFmpeg time base as media time, and back (rounded to nearest).
MediaTime timeFromTicks(std::int64_t ticks, AVRational timeBase);
std::int64_t ticksFromTime(MediaTime time, AVRational timeBase);

} // namespace camdeck::media
