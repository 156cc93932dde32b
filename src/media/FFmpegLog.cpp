// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FFmpegLog.h"

#include <array>
#include <cstdarg>

extern "C" {
#include <libavutil/log.h>
}

namespace camdeck::media {

// Warnings are below this category's threshold, so the lines stay quiet by default.
Q_LOGGING_CATEGORY(lcFFmpeg, "camdeck.ffmpeg", QtCriticalMsg)

namespace {

void toCategory(void* object, int level, const char* format, va_list arguments) {
    if (level > av_log_get_level())
        return;
    // FFmpeg may build one line from several calls; the prefix goes only before a line's first part.
    thread_local int printPrefix = 1;
    std::array<char, 1024> line{};
    va_list copy;
    va_copy(copy, arguments);
    av_log_format_line2(object, level, format, copy, line.data(), int(line.size()), &printPrefix);
    va_end(copy);
    QString text = QString::fromUtf8(line.data()).trimmed();
    if (text.isEmpty())
        return;
    if (level <= AV_LOG_ERROR)
        qCWarning(lcFFmpeg).noquote() << text;
    else
        qCDebug(lcFFmpeg).noquote() << text;
}

} // namespace

void routeFFmpegLog() {
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(toCategory);
}

} // namespace camdeck::media
