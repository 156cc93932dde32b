// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ExportSession.h"

#include "media/ExportPipeline.h"
#include "media/ExportPreset.h"

namespace camdeck::media {

// Collects the settings of one export and runs it on a worker thread, which works out the output
// size and encoder level, hands the job to runExport and turns its outcome into the final status.
// The setters take no lock and the worker reads their values directly, so they must be called
// before the export is started. Status and error share the mutex, while progress and the cancel
// flag are atomics.
ExportSession::ExportSession(Composition asset, std::string presetName)
    : asset_(std::move(asset)), presetName_(std::move(presetName)) {}

ExportSession::~ExportSession() {
    // Set before the join, so that a running export is asked to stop instead of being waited for
    // to its natural end.
    cancelled_ = true;
    if (!worker_.joinable()) {
        return;
    }
    // A thread cannot join itself, and destroying a joinable std::thread would terminate the
    // process.
    if (worker_.get_id() == std::this_thread::get_id()) {
        worker_.detach(); // destroyed from its own completion: the worker is about to return
    } else {
        worker_.join();
    }
}

void ExportSession::setVideoComposition(VideoComposition videoComposition) {
    videoComposition_ = std::move(videoComposition);
}

void ExportSession::setOutputPath(std::string path) {
    outputPath_ = std::move(path);
}

void ExportSession::setOutputSize(VideoSize size) {
    outputSize_ = size;
}

void ExportSession::setFrameOverlay(FrameOverlay overlay) {
    overlay_ = std::move(overlay);
}

void ExportSession::setFrameUserData(FrameUserData userData) {
    userData_ = std::move(userData);
}

void ExportSession::setChunking(ExportChunking chunking) {
    chunking_ = chunking;
}

void ExportSession::exportAsynchronously(std::function<void()> completion) {
    {
        std::lock_guard lock(mutex_);
        // Checked and changed under one lock, so of two simultaneous calls only one starts a
        // worker. The status never returns to unknown, so a finished session cannot be started
        // again.
        if (status_ != ExportSessionStatus::unknown || worker_.joinable()) {
            return;
        }
        // Set before the thread exists; afterwards it could overwrite a status the worker has
        // already set.
        status_ = ExportSessionStatus::waiting;
    }
    worker_ =
        std::thread([this, completion = std::move(completion)]() mutable { run(std::move(completion)); });
}

void ExportSession::cancelExport() {
    // Only raises the flag; the status changes when the worker acts on it. The flag is never
    // lowered, so an export started after this call ends as cancelled without encoding.
    cancelled_ = true;
}

ExportSessionStatus ExportSession::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

float ExportSession::progress() const {
    return progress_;
}

std::string ExportSession::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

VideoComposition ExportSession::defaultVideoComposition() const {
    const std::optional<ExportPreset> preset = exportPresetNamed(presetName_);
    VideoComposition video;
    video.renderSize = preset ? VideoSize{preset->width, preset->height} : VideoSize{};
    video.frameDuration = MediaTime(1, 30);
    VideoCompositionInstruction instruction;
    instruction.timeRange = {MediaTime::zero(), asset_.duration()};
    for (const CompositionTrack& track : asset_.tracks()) {
        instruction.layerInstructions.push_back({track.trackID(), LayerTransform{}});
    }
    video.instructions.push_back(std::move(instruction));
    return video;
}

void ExportSession::finish(ExportSessionStatus status, std::string error) {
    // Both values change under one lock, so a reader that sees the failed status finds its message
    // already in place.
    std::lock_guard lock(mutex_);
    status_ = status;
    error_ = std::move(error);
}

void ExportSession::run(std::function<void()> completion) {
    const std::optional<ExportPreset> preset = exportPresetNamed(presetName_);
    // Tested first, so a cancelled session reports cancelled even when its preset or output path
    // is unusable.
    if (cancelled_) {
        finish(ExportSessionStatus::cancelled, {});
    } else if (!preset) {
        finish(ExportSessionStatus::failed, "Unknown export preset \"" + presetName_ + "\"");
    } else if (outputPath_.empty()) {
        finish(ExportSessionStatus::failed, "No output file");
    } else {
        {
            // Held only for the assignment, so status() does not block while the export runs.
            std::lock_guard lock(mutex_);
            status_ = ExportSessionStatus::exporting;
        }
        const VideoComposition video = videoComposition_ ? *videoComposition_ : defaultVideoComposition();
        // The preset's size on this canvas (a wider one keeps the preset's height), at its level.
        const double rate = 1.0 / exportSchedule(video, asset_.duration()).averageFrameDuration().seconds();
        ExportPreset sized = presetForCanvas(*preset, video.renderSize.width, video.renderSize.height, rate);
        if (outputSize_) {
            sized.width = outputSize_->width;
            sized.height = outputSize_->height;
            // The level from presetForCanvas belongs to the size just replaced, so it is worked
            // out again.
            sized.level = encoderLevel(sized.codec, sized.width, sized.height, rate);
        }
        const ExportJob job{asset_, video, sized, outputPath_, overlay_, chunking_, userData_};
        const ExportOutcome outcome =
            runExport(job, cancelled_, [this](double value) { progress_ = static_cast<float>(value); });
        switch (outcome.kind) {
        case ExportOutcome::Kind::completed:
            finish(ExportSessionStatus::completed, {});
            break;
        case ExportOutcome::Kind::cancelled:
            finish(ExportSessionStatus::cancelled, {});
            break;
        case ExportOutcome::Kind::failed:
            finish(ExportSessionStatus::failed, outcome.error);
            break;
        }
    }
    // The callback may destroy the session, so no member may be touched from here on. The callable
    // itself is a parameter of this function and outlives the session.
    if (completion) {
        completion();
    }
}

} // namespace camdeck::media
