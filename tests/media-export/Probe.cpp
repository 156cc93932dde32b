/*
 * Runs ffprobe on a video file and copies its JSON report into a ProbedVideo, then reads the start
 * of the file directly to see whether the index precedes the media data. Each early return leaves
 * ok false and the other fields at their defaults, so check ok first.
 */
#include "Probe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace camdeck::media::testing {

namespace {

bool movieBoxComesFirst(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Searches only the first 64 KiB, as raw bytes rather than parsed boxes; a moov further in
    // counts as not first.
    const QByteArray head = file.read(1 << 16);
    const qsizetype moov = head.indexOf("moov");
    const qsizetype mdat = head.indexOf("mdat");
    // A large index can push mdat out of the window, so a moov found alone still counts as first.
    return moov >= 0 && (mdat < 0 || moov < mdat);
}

} // namespace

ProbedVideo probeVideo(const QString& path) {
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                              "stream=codec_name,codec_tag_string,width,height,r_frame_rate,color_range,"
                              "sample_aspect_ratio,nb_read_frames:format=duration",
                              "-of", "json", path});
    ProbedVideo probed;
    // A failed start or a run beyond 60 seconds also ends here.
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0) {
        return probed;
    }
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonArray streams = root["streams"].toArray();
    if (streams.isEmpty()) {
        return probed;
    }
    const QJsonObject s = streams.first().toObject();
    probed.ok = true;
    probed.codecName = s["codec_name"].toString();
    probed.codecTag = s["codec_tag_string"].toString();
    probed.width = s["width"].toInt();
    probed.height = s["height"].toInt();
    probed.frameRate = s["r_frame_rate"].toString();
    probed.colorRange = s["color_range"].toString();
    probed.sampleAspectRatio = s["sample_aspect_ratio"].toString();
    // ffprobe writes this count and the duration as JSON strings; toInt directly on the value
    // would give 0.
    probed.frames = s["nb_read_frames"].toString().toInt();
    probed.duration = root["format"].toObject()["duration"].toString().toDouble();
    probed.indexFirst = movieBoxComesFirst(path);
    return probed;
}

} // namespace camdeck::media::testing
