// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What ffprobe and ffmpeg, readers that owe nothing to our code, make of the files we write.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace camdeck::footage::testing {

struct Probe {
    bool ok = false;                           // ffprobe could read the file
    QJsonObject stream;                        // the first video stream, as ffprobe -show_streams gives it
    QJsonObject format;                        // -show_format
    std::vector<std::int64_t> packetDurations; // in the stream's time base
};

Probe probe(const QString& path);

// Every frame decoded by ffmpeg, scaled to width x height (luma only, or RGB), optionally squeezed
// into limited range.
struct DecodeOptions {
    int width = 0;
    int height = 0;
    bool limitedRange = false;
    bool rgb = false;
    int maxFrames = 0; // 0: all
};
std::vector<QByteArray> decodeFrames(const QString& path, const DecodeOptions& options);

} // namespace camdeck::footage::testing
