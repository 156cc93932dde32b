#include "media/FFmpegHandles.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

namespace camdeck::media {

FramePtr cloneFrame(const AVFrame* frame) {
    return FramePtr(av_frame_clone(frame));
}

InputFormatContextPtr openInput(const std::string& path) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return nullptr; // avformat_open_input frees the context on failure
    }
    InputFormatContextPtr context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0) {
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
    return {av_rescale_q(ticks, timeBase, AVRational{1, timeBase.den}), timeBase.den};
}

std::int64_t ticksFromTime(MediaTime time, AVRational timeBase) {
    if (!time.isValid() || timeBase.num <= 0 || timeBase.den <= 0) {
        return AV_NOPTS_VALUE;
    }
    return av_rescale_q(time.value, AVRational{1, time.timeScale}, timeBase);
}

} // namespace camdeck::media
