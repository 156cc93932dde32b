// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutsideReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

namespace camdeck::footage::testing {
namespace {

// Runs ffprobe and ffmpeg as separate processes and turns their output into values the tests can
// compare. Both probe and decodeFrames go through run, which treats a timeout, a crash and a
// non-zero exit code alike as failure. The libraries inside the test process are quietened once,
// through a global test environment.
class QuietLibraries : public ::testing::Environment {
public:
    void SetUp() override { av_log_set_level(AV_LOG_ERROR); }
};

// The output is returned even on failure, so callers must look at ok first. A program that cannot
// be started counts as not finished.
QByteArray run(const QString& program, const QStringList& arguments, bool* ok) {
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    const QByteArray output = process.readAllStandardOutput();
    *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return output;
}

// The encoders' progress lines would drown the test output.
const auto* quietLibraries = ::testing::AddGlobalTestEnvironment(new QuietLibraries);

} // namespace

Probe probe(const QString& path) {
    Probe result;
    bool ok = false;
    const QByteArray json = run(QStringLiteral("ffprobe"),
                                {"-v", "error", "-select_streams", "v:0", "-show_streams", "-show_format",
                                 "-show_entries", "packet=duration", "-of", "json", path},
                                &ok);
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonArray streams = root.value("streams").toArray();
    // A clean exit is not enough: a file without a video stream gives an empty list.
    result.ok = ok && !streams.isEmpty();
    if (!result.ok)
        return result;
    result.stream = streams.first().toObject();
    result.format = root.value("format").toObject();
    for (const QJsonValue packet : root.value("packets").toArray())
        result.packetDurations.push_back(packet.toObject().value("duration").toInteger());
    return result;
}

std::vector<QByteArray> decodeFrames(const QString& path, const DecodeOptions& options) {
    QString filter = QStringLiteral("scale=%1:%2").arg(options.width).arg(options.height);
    if (options.limitedRange)
        filter += QStringLiteral(":out_range=tv");
    const QString format = options.rgb ? QStringLiteral("rgb24") : QStringLiteral("gray");
    QStringList arguments{"-v", "error", "-i", path, "-vf", filter, "-pix_fmt", format};
    if (options.maxFrames > 0)
        arguments << "-frames:v" << QString::number(options.maxFrames);
    arguments << "-f"
              << "rawvideo"
              << "-";
    bool ok = false;
    const QByteArray raw = run(QStringLiteral("ffmpeg"), arguments, &ok);
    std::vector<QByteArray> frames;
    // Bytes in one frame: 160 x 120 in grey is 19200, in RGB 57600. The first factor is widened so
    // that the product is not computed in int.
    const qsizetype frameSize = qsizetype(options.width) * options.height * (options.rgb ? 3 : 1);
    // A size of zero would keep the loop below from advancing.
    if (!ok || frameSize == 0)
        return frames;
    // An incomplete frame at the end is dropped.
    for (qsizetype at = 0; at + frameSize <= raw.size(); at += frameSize)
        frames.push_back(raw.mid(at, frameSize));
    return frames;
}

} // namespace camdeck::footage::testing
