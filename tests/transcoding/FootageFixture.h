// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small real footage for the export and transcoding tests: camera files written at test time (tiny
// pictures, a second or two), a checksum of every file of a folder, and ffprobe as an outside reader.

#include "make-footage/FootageMaker.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <map>

namespace camdeck::testing {

// Makes small event folders with real videos and reads them back for comparison. makeEvent creates
// a folder, fills in its event.json and thumb.png, and calls writeCamera for every camera and
// minute, with names built by stampTime and stampAt. checksums takes a snapshot of a folder, so a
// test can compare its state before and after an operation. probe asks ffprobe about a single
// video and needs that program on the PATH.
inline const QStringList fourCameras{"front", "left_repeater", "right_repeater", "back"};

// Writes one camera file; fails the test when it cannot.
inline void writeCamera(const QString& path, double seconds, int width = 160, int height = 120,
                        double framesPerSecond = 30) {
    footage::CameraFileRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.framesPerSecond = framesPerSecond;
    recipe.durationSeconds = seconds;
    recipe.unevenDurations = false;
    // The camera name is what follows the last hyphen of the file name:
    // "2021-05-01_12-34-56-left_repeater.mp4" gives "left_repeater".
    recipe.cameraName = QFileInfo(path).completeBaseName().section(QLatin1Char('-'), -1);
    recipe.encoderThreads = 1;
    const footage::CameraFileResult result = footage::writeCameraFile(path, recipe);
    // A failed ASSERT leaves only this function. The test is marked as failed, but the caller goes
    // on, so makeEvent still tries its remaining files.
    ASSERT_TRUE(result.ok) << result.error.toStdString();
}

// "2021-05-01_12-34-56" + minutes, in the local time zone.
inline QDateTime stampTime(const QString& stamp) {
    // The stamp must include seconds; one that does not match the pattern gives an invalid
    // QDateTime.
    return QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}
// Names the file of a later minute: "2021-05-01_12-34-56" with minute 2 gives
// "2021-05-01_12-36-56". Passing seconds = false gives the shorter form that ends with the minute.
inline QString stampAt(const QDateTime& first, int minute, bool seconds = true) {
    return first.addSecs(60 * minute)
        .toString(seconds ? QStringLiteral("yyyy-MM-dd_HH-mm-ss") : QStringLiteral("yyyy-MM-dd_HH-mm"));
}

// An event folder `parent/stamp` with event.json, thumb.png and `minutes` minutes of the given cameras.
inline QString makeEvent(const QString& parent, const QString& stamp, int minutes, const QStringList& cameras,
                         double seconds = 1.0) {
    const QString folder = parent + QLatin1Char('/') + stamp;
    QDir().mkpath(folder);
    QFile json(folder + QStringLiteral("/event.json"));
    json.open(QIODevice::WriteOnly);
    // The same content for every event, whatever its stamp, so its timestamp need not agree with
    // the folder name.
    json.write(
        R"({"timestamp":"2021-05-01T12:35:30","city":"Springfield","est_lat":"1","est_lon":"2","reason":"user_interaction_honk"})");
    json.close();
    QFile thumb(folder + QStringLiteral("/thumb.png"));
    thumb.open(QIODevice::WriteOnly);
    // Three bytes of text, not a picture: enough for comparing files, but it cannot be loaded as
    // an image.
    thumb.write("png");
    thumb.close();
    const QDateTime first = stampTime(stamp);
    for (int m = 0; m < minutes; ++m) {
        for (const QString& camera : cameras) {
            writeCamera(folder + QLatin1Char('/') + stampAt(first, m) + QLatin1Char('-') + camera +
                            QStringLiteral(".mp4"),
                        seconds);
        }
    }
    return folder;
}

// Relative path -> SHA-256 of every file below `folder`.
inline std::map<QString, QByteArray> checksums(const QString& folder) {
    std::map<QString, QByteArray> sums;
    // Without the System filter pipes are skipped, so hashing cannot hang on one. Links to folders
    // are neither listed nor entered. Empty folders leave no trace in the result.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        sums[QDir(folder).relativeFilePath(path)] = hash.result().toHex();
    }
    return sums;
}

struct ProbedVideo {
    bool ok = false;
    QString codec;
    QString tag;
    QString colorRange;
    int width = 0;
    int height = 0;
    QString frameRate;
    qint64 frames = 0;
    double duration = 0;
};

// ffprobe's view of the first video stream, with frames counted by decoding.
inline ProbedVideo probe(const QString& path) {
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                   "stream=codec_name,codec_tag_string,width,height,r_frame_rate,nb_read_frames,color_range:"
                   "format=duration",
                   "-of", "json", path});
    ProbedVideo video;
    // waitForFinished() is also false when ffprobe could not be started, so that case returns with
    // ok false and the other fields at their defaults.
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0) {
        return video;
    }
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonArray streams = root.value("streams").toArray();
    // ffprobe can succeed on a file without a video stream; that counts as not ok as well.
    if (streams.isEmpty()) {
        return video;
    }
    const QJsonObject s = streams.first().toObject();
    video.ok = true;
    video.codec = s.value("codec_name").toString();
    video.tag = s.value("codec_tag_string").toString();
    video.colorRange = s.value("color_range").toString();
    video.width = s.value("width").toInt();
    video.height = s.value("height").toInt();
    video.frameRate = s.value("r_frame_rate").toString();
    // ffprobe writes this count, and the duration below, as JSON strings, so they go through
    // toString() first. Width and height are real numbers. The duration is the container's, not
    // the stream's.
    video.frames = s.value("nb_read_frames").toString().toLongLong();
    video.duration = root.value("format").toObject().value("duration").toString().toDouble();
    return video;
}

} // namespace camdeck::testing
