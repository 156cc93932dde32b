#pragma once
// What ffprobe, an independent reader, says about the first video stream of a file we wrote.

#include <QString>

namespace camdeck::media::testing {

struct ProbedVideo {
    bool ok = false;
    QString codecName;
    QString codecTag; // e.g. "hvc1", "avc1"
    int width = 0;
    int height = 0;
    QString frameRate;  // "30/1"
    QString colorRange; // "pc" (full) or "tv"
    QString sampleAspectRatio;
    int frames = 0;
    double duration = 0;
    bool indexFirst = false; // 'moov' before 'mdat': playable while still downloading
};

ProbedVideo probeVideo(const QString& path);

} // namespace camdeck::media::testing
