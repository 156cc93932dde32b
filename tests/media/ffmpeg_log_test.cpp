// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FFmpegLog.h"

#include <QLoggingCategory>
#include <QStringList>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

namespace camdeck::media {
namespace {

QStringList caught;

void catchMessage(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (QLatin1String(context.category) == QLatin1String("camdeck.ffmpeg"))
        caught << text;
}

// FFmpeg's errors about a damaged file reach the category, quiet unless the rules turn it on; the
// levels below errors are not even formatted.
TEST(FFmpegLog, ErrorsGoToAQuietCategory) {
    routeFFmpegLog();
    const QtMessageHandler previous = qInstallMessageHandler(catchMessage);
    caught.clear();
    av_log(nullptr, AV_LOG_ERROR, "moov atom not found\n");
    EXPECT_TRUE(caught.isEmpty()) << caught.join('|').toStdString();

    QLoggingCategory::setFilterRules(QStringLiteral("camdeck.ffmpeg=true"));
    av_log(nullptr, AV_LOG_ERROR, "moov atom not found\n");
    av_log(nullptr, AV_LOG_ERROR, "first part, ");
    av_log(nullptr, AV_LOG_ERROR, "second part\n");
    av_log(nullptr, AV_LOG_WARNING, "a warning below the level\n");
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    av_log_set_callback(av_log_default_callback);
    EXPECT_EQ(caught, (QStringList{"moov atom not found", "first part,", "second part"}));
}

} // namespace
} // namespace camdeck::media
