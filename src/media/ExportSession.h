// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exports a composition, drawn by a video composition, into an MPEG-4 movie at one of the export
// presets. The export runs on a worker thread of the session; the completion is called there once the
// status is final. Status, progress and error may be read from any thread.

#include "media/Composition.h"
#include "media/ExportPipeline.h"
#include "media/VideoComposition.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace camdeck::media {

// Values as the calling code numbers them.
enum class ExportSessionStatus {
    unknown = 0,
    waiting = 1,
    exporting = 2,
    completed = 3,
    failed = 4,
    cancelled = 5
};

class ExportSession {
public:
    ExportSession(Composition asset, std::string presetName);
    // Cancels a running export and waits for its worker, so never destroy a session on a thread its
    // completion is waiting for.
    ~ExportSession();
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    const Composition& asset() const { return asset_; }
    const std::string& presetName() const { return presetName_; }

    // Without one, every track is drawn at its natural size from the top-left corner on a canvas of the
    // preset's size, at 30 frames per second.
    void setVideoComposition(VideoComposition videoComposition);
    void setOutputPath(std::string path);
    // The movie's size; without one, the preset's height with the canvas's shape (presetForCanvas).
    void setOutputSize(VideoSize size);
    const std::string& outputPath() const { return outputPath_; }
    // Draws over every composited picture before it is encoded (burnt-in text); see FrameOverlay.
    void setFrameOverlay(FrameOverlay overlay);
    // The user data each output picture carries; see FrameUserData.
    void setFrameUserData(FrameUserData userData);
    // How the export may be cut into chunks encoded at once; the default suits the machine.
    void setChunking(ExportChunking chunking);

    // Starts the export once; later calls are ignored.
    void exportAsynchronously(std::function<void()> completion);
    // Stops a waiting or running export: the status becomes cancelled and no file is left behind.
    void cancelExport();

    ExportSessionStatus status() const;
    float progress() const; // 0 to 1
    std::string error() const;

private:
    void run(std::function<void()> completion);
    void finish(ExportSessionStatus status, std::string error);
    VideoComposition defaultVideoComposition() const;

    Composition asset_;
    std::string presetName_;
    std::optional<VideoComposition> videoComposition_;
    std::string outputPath_;
    std::optional<VideoSize> outputSize_;
    FrameOverlay overlay_;
    FrameUserData userData_;
    ExportChunking chunking_;

    std::atomic<bool> cancelled_ = false;
    std::atomic<float> progress_ = 0;
    mutable std::mutex mutex_;
    ExportSessionStatus status_ = ExportSessionStatus::unknown;
    std::string error_;
    std::thread worker_;
};

} // namespace camdeck::media
