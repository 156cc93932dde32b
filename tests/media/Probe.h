// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What ffprobe, an independent reader, says about the first video stream of a file we wrote.

#include <QString>
#include <QStringList>
#include <vector>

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

// The first video stream's packets in file order, times in seconds as ffprobe reads them.
struct ProbedPacket {
    double pts = 0;
    double dts = 0;
    double duration = 0;
    bool key = false;
};
std::vector<ProbedPacket> probePackets(const QString& path);

// The types of the file's top-level boxes, in order ("ftyp", "moov", "mdat", ...).
QStringList topLevelBoxes(const QString& path);

} // namespace camdeck::media::testing
