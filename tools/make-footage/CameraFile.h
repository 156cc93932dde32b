// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes one camera file the way the car does: H.264 High (or HEVC), full-range yuvj420p, MP4 time
// scale 10000, about 36 frames per second with slightly uneven frame durations. Every frame shows the
// camera's name and its time in large text and carries its frame index (FrameCode.h).
//
// Text needs a QGuiApplication (tests have one; make-footage makes an offscreen one). Without one the
// frames carry only the colours and the frame code.

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace camdeck::footage {

enum class VideoCodec { h264, hevc };

struct CameraFileRecipe {
    int width = 1280;
    int height = 960;
    double framesPerSecond = 36.0;
    double durationSeconds = 60.0;
    int frameCount = -1;              // when >= 0 it wins over durationSeconds
    QString cameraName = "front";     // shown on every frame
    QDateTime startTime;              // time of frame 0 in the overlay; invalid: no time shown
    std::int64_t firstFrameIndex = 0; // code carried by the first frame
    VideoCodec codec = VideoCodec::h264;
    bool unevenDurations = true; // 277/278/279-tick frames at 36 fps, like the car
    int keyframeInterval = 36;   // frames between key frames (the car: about one a second)
    QColor background;           // invalid: a colour chosen from cameraName
    int encoderThreads = 0;      // 0: as many as the encoder likes
    // Moving detail and noise at the car's bit rate (BusyPicture.h), for benchmarks; the flat pictures
    // stay where a test needs exact colours.
    bool busy = false;
    // An SEI NAL unit to put before frame i's picture (H.264 only), given i and its time in seconds
    // from the file's start; unset: none (DriveTelemetry.h).
    std::function<std::vector<std::uint8_t>(int frameIndex, double seconds)> frameSei;
};

struct CameraFileResult {
    bool ok = false;
    QString error; // empty when ok
    int frameCount = 0;
    std::int64_t durationTicks = 0; // in the 1/10000 s time scale
};

// The number of frames a recipe yields.
int frameCountOf(const CameraFileRecipe& recipe);
// Presentation time of frame i in 1/10000 s ticks (uneven when the recipe says so; always increasing).
std::int64_t framePts(const CameraFileRecipe& recipe, int frameIndex);
// The frame on screen at `ticks` (1/10000 s from the file's start): the last one whose time has come;
// 0 before the first, the last frame after the end.
int frameShownAt(const CameraFileRecipe& recipe, std::int64_t ticks);

// Writes the file; on failure nothing is left at `path`.
CameraFileResult writeCameraFile(const QString& path, const CameraFileRecipe& recipe);

// The RGB picture of frame i as it goes into the encoder (for thumbnails and for comparisons); without
// the busy pattern.
QImage renderFrame(const CameraFileRecipe& recipe, int frameIndex);

// Keeps the first `keptFraction` of a file, as when the car loses power before the index is written
// (the index goes last, so the cut file has none).
bool cutOffFile(const QString& path, double keptFraction = 0.6);
// Keeps only the first `bytes` bytes (a stub, as seen on real drives).
bool truncateFile(const QString& path, qint64 bytes);

} // namespace camdeck::footage
