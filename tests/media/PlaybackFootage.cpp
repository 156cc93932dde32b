// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFootage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace camdeck::media::testing {

namespace {

// Created on first use and deleted with its contents when the program exits, so the paths handed
// out stay valid for the whole run.
QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

std::string pathOf(const QString& name) {
    return folder().filePath(name).toStdString();
}

FootageFile writeFile(const QString& name, double durationSeconds, std::int64_t firstIndex,
                      QColor background = {}) {
    FootageFile file;
    file.path = pathOf(name);
    file.recipe.width = 320;
    file.recipe.height = 240;
    file.recipe.durationSeconds = durationSeconds;
    file.recipe.firstFrameIndex = firstIndex;
    file.recipe.cameraName = name;
    file.recipe.background = background;
    const footage::CameraFileResult result =
        footage::writeCameraFile(QString::fromStdString(file.path), file.recipe);
    // A failed write marks the running test as failed, but the file description is still returned
    // and kept by the caller's static.
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return file;
}

} // namespace

// The first caller writes the file and later ones share it, so tests must not alter it; the
// damaged variants below are made from copies.
const FootageFile& mainFile() {
    static const FootageFile file = writeFile("main.mp4", 3.0, 0);
    return file;
}

const FootageFile& secondFile() {
    static const FootageFile file = writeFile("second.mp4", 2.0, 1000);
    return file;
}

const FootageFile& darkGreyFile() {
    static const FootageFile file = writeFile("grey.mp4", 0.5, 0, QColor(40, 40, 40));
    return file;
}

const std::string& cutOffFile() {
    static const std::string path = [] {
        const std::string cut = pathOf("cut.mp4");
        QFile::copy(QString::fromStdString(mainFile().path), QString::fromStdString(cut));
        EXPECT_TRUE(footage::cutOffFile(QString::fromStdString(cut)));
        return cut;
    }();
    return path;
}

const std::string& zeroByteFile() {
    static const std::string path = [] {
        const std::string empty = pathOf("empty.mp4");
        // Opening for writing creates the file, and the temporary QFile closes it at the end of
        // the statement, leaving zero bytes.
        QFile(QString::fromStdString(empty)).open(QIODevice::WriteOnly);
        return empty;
    }();
    return path;
}

const std::string& stubFile() {
    static const std::string path = [] {
        QFile source(QString::fromStdString(mainFile().path));
        source.open(QIODevice::ReadOnly);
        const std::string stub = pathOf("stub.mp4");
        QFile out(QString::fromStdString(stub));
        out.open(QIODevice::WriteOnly);
        // The data reaches the disk when out is destroyed at the end of the lambda, before any
        // caller sees the path.
        out.write(source.read(400));
        return stub;
    }();
    return path;
}

std::int64_t expectedIndex(const FootageFile& file, double seconds) {
    // Ticks are 1/10000 s; the small addition stops a product just under a whole tick from being
    // cut to the one below.
    const auto ticks = static_cast<std::int64_t>(seconds * 10000 + 1e-6);
    const int count = footage::frameCountOf(file.recipe);
    int index = 0;
    // Moves on while the next frame has already started, so a time equal to a frame's start
    // belongs to that frame and a time past the end gives the last one. For secondFile at 0.05 s,
    // tick 500 lies between frame 1 (near 278) and frame 2 (near 556), which gives 1001.
    while (index + 1 < count && footage::framePts(file.recipe, index + 1) <= ticks) {
        ++index;
    }
    return file.recipe.firstFrameIndex + index;
}

std::int64_t codedIndex(const AVFrame& frame) {
    return footage::decodeFrameIndex(frame.data[0], frame.width, frame.height, frame.linesize[0]);
}

std::int64_t codedIndex(const QImage& image) {
    return image.isNull() ? -1 : footage::decodeFrameIndex(image);
}

bool appendFile(CompositionTrack& track, const std::string& path, MediaTime at) {
    const Asset asset = Asset::open(path);
    // Must come before front(), which is undefined on an empty list.
    if (asset.videoTracks().empty()) {
        return false;
    }
    const AssetTrack& source = asset.videoTracks().front();
    const std::optional<std::string> error =
        track.insertTimeRange({MediaTime::zero(), asset.duration()}, asset, source.trackID, at);
    // The message dereferences error only when the expectation fails, which is just when it holds
    // a value.
    EXPECT_FALSE(error) << *error;
    return !error;
}

MediaTime seconds(double value) {
    // Uses the same 1/10000 s ticks as expectedIndex.
    return MediaTime::fromSeconds(value, 10000);
}

} // namespace camdeck::media::testing
