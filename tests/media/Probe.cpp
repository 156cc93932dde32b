// SPDX-License-Identifier: GPL-3.0-or-later
#include "Probe.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace camdeck::media::testing {

namespace {

// Runs ffprobe as a child process, turns its JSON into plain structs, and walks an MP4's box
// headers itself to tell the file's layout. Failures come back as empty results, not as errors: a
// default ProbedVideo with ok false, or an empty list. probeVideo adds one fact of its own to
// ffprobe's, by searching the first 64 KiB for the names of the index and the media data; an index
// that starts beyond that window counts as not in front.
bool movieBoxComesFirst(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(1 << 16);
    const qsizetype moov = head.indexOf("moov");
    const qsizetype mdat = head.indexOf("mdat");
    return moov >= 0 && (mdat < 0 || moov < mdat);
}

} // namespace

ProbedVideo probeVideo(const QString& path) {
    QProcess ffprobe;
    // With -count_frames ffprobe decodes the stream, so nb_read_frames is the number of pictures
    // really read, not a figure taken from the header.
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                              "stream=codec_name,codec_tag_string,width,height,r_frame_rate,color_range,"
                              "sample_aspect_ratio,nb_read_frames:format=duration",
                              "-of", "json", path});
    ProbedVideo probed;
    // False also when ffprobe could not be started, so a machine without it gives ok == false
    // here.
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
    // ffprobe writes this count and the duration as JSON strings; toInt() straight on the value
    // would give 0.
    probed.frames = s["nb_read_frames"].toString().toInt();
    probed.duration = root["format"].toObject()["duration"].toString().toDouble();
    probed.indexFirst = movieBoxComesFirst(path);
    return probed;
}

std::vector<ProbedPacket> probePackets(const QString& path) {
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                              "packet=pts_time,dts_time,duration_time,flags", "-of", "json", path});
    std::vector<ProbedPacket> packets;
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0) {
        return packets;
    }
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    for (const QJsonValue& value : root["packets"].toArray()) {
        const QJsonObject p = value.toObject();
        packets.push_back({p["pts_time"].toString().toDouble(), p["dts_time"].toString().toDouble(),
                           p["duration_time"].toString().toDouble(), p["flags"].toString().startsWith('K')});
    }
    return packets;
}

QStringList topLevelBoxes(const QString& path) {
    QFile file(path);
    QStringList boxes;
    if (!file.open(QIODevice::ReadOnly)) {
        return boxes;
    }
    while (!file.atEnd()) {
        // Sixteen bytes hold the 32-bit size, the type and, if present, the 64-bit size.
        const QByteArray header = file.read(16);
        if (header.size() < 8) {
            break;
        }
        // Through quint8 first: where char is signed, a byte of 0x80 or more would otherwise fill
        // the upper bits with ones.
        const auto byte = [&header](int i) { return quint64(quint8(header[i])); };
        quint64 size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (size == 1 && header.size() == 16) {
            size = 0;
            for (int i = 8; i < 16; ++i) {
                size = size << 8 | byte(i);
            }
        } else if (size == 0) {
            // Size 0 means the box runs to the end of the file. The position is already past the
            // header, so that is added back: box at 40 in a 100-byte file, position 56, 100 - 56 +
            // 16 = 60.
            size = quint64(file.size() - file.pos() + header.size());
        }
        boxes << QString::fromLatin1(header.mid(4, 4));
        // The seek counts from the box's start, not from the end of the header read. A size below
        // 8 could not get past the box's own header, and 0 would loop forever.
        if (size < 8 || !file.seek(file.pos() - header.size() + qint64(size))) {
            break;
        }
    }
    return boxes;
}

} // namespace camdeck::media::testing
