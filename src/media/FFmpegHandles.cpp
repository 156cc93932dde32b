// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FFmpegHandles.h"

#include "media/CutOffMovie.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

namespace camdeck::media {

// Opens and closes demuxing contexts, copies frame references and converts between FFmpeg ticks
// and media time. An input is read either from a path by libavformat itself, with
// openCutOffInput() as the second try, or through callbacks in openCustomInput(). The second kind
// carries AVFMT_FLAG_CUSTOM_IO, and closeInput() goes by that flag to free the I/O context and the
// callback state, so the flag and `pb` have to be set together.
FramePtr cloneFrame(const AVFrame* frame) {
    return FramePtr(av_frame_clone(frame));
}

namespace {

// Deletes `opaque` through CustomInput's virtual destructor. The buffer is taken from `io` and not
// from the original allocation, as libavformat may have replaced it while reading.
void freeCustomIO(AVIOContext* io) {
    if (io == nullptr) {
        return;
    }
    delete static_cast<CustomInput*>(io->opaque);
    av_freep(&io->buffer);
    avio_context_free(&io);
}

} // namespace

void closeInput(AVFormatContext* context) {
    // Has to be read before the close, which frees the context; the I/O itself goes last because
    // the demuxer may still use it while closing.
    AVIOContext* customIO =
        context != nullptr && (context->flags & AVFMT_FLAG_CUSTOM_IO) != 0 ? context->pb : nullptr;
    avformat_close_input(&context);
    freeCustomIO(customIO);
}

InputFormatContextPtr openCustomInput(const std::string& name, std::unique_ptr<CustomInput> input,
                                      ReadInputCallback read, SeekInputCallback seek, bool probe) {
    constexpr int bufferSize = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    if (buffer == nullptr) {
        return nullptr;
    }
    // Until this succeeds `input` still owns the state, so the early returns free it.
    AVIOContext* io = avio_alloc_context(buffer, bufferSize, 0, input.get(), read, nullptr, seek);
    if (io == nullptr) {
        av_free(buffer);
        return nullptr;
    }
    input.release(); // owned by `io` from here
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr) {
        freeCustomIO(io);
        return nullptr;
    }
    raw->pb = io;
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&raw, name.c_str(), nullptr, nullptr) < 0) {
        freeCustomIO(io); // avformat_open_input freed the context but leaves a caller's I/O alone
        return nullptr;
    }
    InputFormatContextPtr context(raw);
    // Returning here destroys `context`, and its deleter frees the I/O and the callback state too.
    if (probe && avformat_find_stream_info(context.get(), nullptr) < 0) {
        return nullptr;
    }
    return context;
}

InputFormatContextPtr openInput(const std::string& path, const std::string& parameterSetSource, bool probe) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        // avformat_open_input frees the context on failure
        return parameterSetSource.empty() ? nullptr : openCutOffInput(path, parameterSetSource, probe);
    }
    InputFormatContextPtr context(raw);
    if (probe && avformat_find_stream_info(context.get(), nullptr) < 0) {
        return nullptr;
    }
    return context;
}

std::string errorText(int errorCode) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(errorCode, buffer, sizeof buffer);
    return buffer;
}

MediaTime timeFromTicks(std::int64_t ticks, AVRational timeBase) {
    if (ticks == AV_NOPTS_VALUE || timeBase.num <= 0 || timeBase.den <= 0) {
        return MediaTime::invalid();
    }
    if (timeBase.num == 1) {
        return {ticks, timeBase.den};
    }
    // The time scale stays the denominator: 2 ticks of 1001/30000 become 2002/30000.
    return {av_rescale_q(ticks, timeBase, AVRational{1, timeBase.den}), timeBase.den};
}

std::int64_t ticksFromTime(MediaTime time, AVRational timeBase) {
    if (!time.isValid() || timeBase.num <= 0 || timeBase.den <= 0) {
        return AV_NOPTS_VALUE;
    }
    return av_rescale_q(time.value, AVRational{1, time.timeScale}, timeBase);
}

} // namespace camdeck::media
