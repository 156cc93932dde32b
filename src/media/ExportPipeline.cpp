// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ExportPipeline.h"

#include "media/ChunkMuxer.h"
#include "media/ChunkPipeline.h"
#include "media/DecoderThreads.h"
#include "media/ExportChunkPlan.h"
#include "media/ExportTemporaryFiles.h"
#include "media/MediaLog.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace camdeck::media {

namespace {

// How often a chunked export looks at the cancel flag while it waits for its chunks.
constexpr auto cancelPoll = std::chrono::milliseconds(50);

// Everything the encoder needs that doesn't depend on the chunk plan. The encoder threads are left
// for runExport to fill in once the plan is known, and it also switches fastStart off again when
// there are several chunks.
VideoOutputSettings settingsFor(const ExportPreset& preset, const FrameSchedule& schedule,
                                int keyFrameInterval) {
    VideoOutputSettings settings;
    settings.codec = preset.codec;
    settings.width = preset.width;
    settings.height = preset.height;
    settings.crf = preset.crf;
    settings.encoderPreset = preset.encoderPreset;
    settings.codecTag = preset.codecTag;
    settings.level = preset.level;
    settings.fullRange = true; // the canvas is full range, like the car's footage
    settings.timeScale = schedule.timeScale();
    // The inverse of the mean frame length, so a mean of 1/30 s gives 30. It needs a schedule that
    // has frames; runExport turns away an empty one before it gets here.
    settings.expectedFrameRate = 1.0 / schedule.averageFrameDuration().seconds();
    settings.fastStart = true;
    // The count of the whole movie, also when the settings go to a chunk that encodes just a part
    // of it.
    settings.frameCount = schedule.count();
    settings.keyFrameInterval = keyFrameInterval;
    return settings;
}

// Counts the distinct tracks that the layer instructions name. The set makes a track count once
// however many instructions draw it: layers of tracks 1 and 2, then of 2 and 3, give 3.
int drawnTrackCount(const ExportJob& job) {
    std::set<int> ids;
    for (const VideoCompositionInstruction& instruction : job.videoComposition.instructions) {
        for (const VideoCompositionLayerInstruction& layer : instruction.layerInstructions) {
            ids.insert(layer.trackID);
        }
    }
    return static_cast<int>(ids.size());
}

// Gathers the planner's input from the job and the schedule. For example 8 cores, 1800 frames of
// 1/30 s, a 10 s minimum, no chunk limit and four tracks at 2560 x 1920 give two chunks with four
// encoder threads each.
ExportChunkPlan planFor(const ExportJob& job, const FrameSchedule& schedule) {
    ChunkPlanInput input;
    input.frames = schedule.count();
    input.frameDuration = schedule.averageFrameDuration();
    // A job that names no cores gets those of the process's affinity mask, so an export pinned to
    // a few cores is planned for these.
    input.cores = job.chunking.cores > 0 ? job.chunking.cores : static_cast<int>(usableCores());
    input.canvas = {job.preset.width, job.preset.height};
    input.tracks = std::max(1, drawnTrackCount(job));
    input.minimumChunkSeconds = job.chunking.minimumChunkSeconds;
    input.maximumChunks = job.chunking.maximumChunks;
    input.preRollFrames = job.chunking.preRollFrames;
    input.postRollFrames = job.chunking.postRollFrames;
    return planExportChunks(input);
}

// The chunks of one export, each on a thread of its own, and what the waiting thread needs to know.
class ChunkRuns {
public:
    // The threads keep references to the job, schedule, plan and cancel flag, so all of these must
    // outlive this object; the encoding is copied into each thread.
    ChunkRuns(const ExportJob& job, const FrameSchedule& schedule, const ExportChunkPlan& plan,
              const ChunkEncoding& encoding, const ExportTemporaryFile& temporary,
              const std::atomic<bool>& cancelled)
        : states_(plan.chunks.size()) {
        // All paths are set before the first thread starts, because the threads and path() read
        // them without the lock. states_ has its full size from the start and must not grow, since
        // running threads use its elements.
        for (std::size_t i = 0; i < plan.chunks.size(); ++i) {
            states_[i].path = temporary.chunkPath(i);
        }
        for (std::size_t i = 0; i < plan.chunks.size(); ++i) {
            threads_.emplace_back([this, &job, &schedule, &plan, encoding, i, &cancelled] {
                ExportOutcome outcome =
                    encodeChunk(job, schedule, plan.chunks[i], encoding, states_[i].path, stop_,
                                [this, i, &cancelled](std::int64_t n) {
                                    // encodeChunk is given stop_, not the caller's flag, so a
                                    // cancel is passed on here. As the chunks share stop_, the
                                    // first one to report a frame stops the others too.
                                    if (cancelled) {
                                        stop_ = true; // at once, not when the waiting thread next looks
                                    }
                                    std::lock_guard lock(mutex_);
                                    states_[i].framesEncoded = n;
                                });
                {
                    // Outcome and done change under one lock, so whoever sees done also finds the
                    // outcome in place.
                    std::lock_guard lock(mutex_);
                    states_[i].outcome = std::move(outcome);
                    states_[i].done = true;
                }
                changed_.notify_all();
            });
        }
    }
    // Stops the chunks still running, waits for them and removes every chunk movie.
    ~ChunkRuns() {
        // Must come before the joins, which would otherwise last until every chunk had been
        // encoded to its end.
        stopAll();
        for (std::thread& thread : threads_) {
            thread.join();
        }
        // Only after the joins, when no thread can still be writing these files. Chunks already
        // joined and removed by runChunks do no harm: removing a missing file is not an error.
        for (const State& state : states_) {
            std::error_code ignored;
            std::filesystem::remove(state.path, ignored);
        }
    }
    ChunkRuns(const ChunkRuns&) = delete;
    ChunkRuns& operator=(const ChunkRuns&) = delete;

    void stopAll() { stop_ = true; }

    struct Progress {
        std::int64_t framesEncoded = 0;
        bool chunkDone = false;             // the chunk waited for has ended
        std::optional<std::string> failure; // the first failure of any chunk
    };
    // Waits a moment for chunk `index` to end, or any chunk to fail.
    Progress wait(std::size_t index) {
        std::unique_lock lock(mutex_);
        // Returns at once when the condition already holds. Otherwise the time limit brings the
        // caller back to look at the cancel flag and report progress, even when no chunk has
        // ended.
        changed_.wait_for(lock, cancelPoll, [&] { return states_[index].done || failedLocked(); });
        Progress progress;
        for (const State& state : states_) {
            // Summed over all chunks, not just the one waited for, since they advance side by
            // side.
            progress.framesEncoded += state.framesEncoded;
            // First by position in the movie, not by time. A chunk that ended as cancelled is no
            // failure.
            if (!progress.failure && state.done && state.outcome.kind == ExportOutcome::Kind::failed) {
                progress.failure = state.outcome.error;
            }
        }
        progress.chunkDone = states_[index].done;
        return progress;
    }
    const std::string& path(std::size_t index) const { return states_[index].path; }

private:
    struct State {
        std::string path;
        std::int64_t framesEncoded = 0;
        bool done = false;
        ExportOutcome outcome;
    };
    // The caller holds mutex_; locking it again here would deadlock, as it is not recursive.
    bool failedLocked() const {
        for (const State& state : states_) {
            if (state.done && state.outcome.kind == ExportOutcome::Kind::failed) {
                return true;
            }
        }
        return false;
    }

    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<State> states_;
    std::vector<std::thread> threads_;
};

// Encodes the chunks at once and joins each into the movie at `temporaryPath` as soon as it and all
// before it are done.
ExportOutcome runChunks(const ExportJob& job, const FrameSchedule& schedule, const ExportChunkPlan& plan,
                        const ChunkEncoding& encoding, const ExportTemporaryFile& temporary,
                        const std::atomic<bool>& cancelled, const std::function<void(double)>& progress) {
    using Kind = ExportOutcome::Kind;
    // Declared before the runs and so destroyed after them: on every return the chunk threads are
    // stopped and joined first.
    ChunkMuxer muxer(temporary.path(), schedule.count());
    ChunkRuns runs(job, schedule, plan, encoding, temporary, cancelled);
    const std::int64_t frames = schedule.count();
    for (std::size_t next = 0; next < plan.chunks.size();) {
        const ChunkRuns::Progress state = runs.wait(next);
        progress(static_cast<double>(state.framesEncoded) / static_cast<double>(frames));
        // Looked at before the failure, so that a cancelled export is reported as cancelled even
        // if a chunk failed as well.
        if (cancelled) {
            return {Kind::cancelled, {}};
        }
        if (state.failure) {
            return {Kind::failed, *state.failure};
        }
        if (!state.chunkDone) {
            continue;
        }
        const ExportChunk& chunk = plan.chunks[next];
        // A chunk's end is the start time of the next one, so the ranges meet without a gap: at a
        // uniform 30 frames a second, frames 0 to 900 and 900 to 1800 become 0 to 30 s and 30 to
        // 60 s.
        if (!muxer.append(runs.path(next), MediaTimeRange::fromStartEnd(
                                               schedule.outputTime(chunk.firstFrame),
                                               schedule.outputTime(chunk.firstFrame + chunk.frameCount)))) {
            return {Kind::failed, muxer.error()};
        }
        qCDebug(lcExport).nospace().noquote() << "chunk " << chunk.firstFrame << " joined " << clockReading();
        std::error_code ignored;
        // Removed as soon as it is joined, rather than at the end, so that the disk need not hold
        // all chunks beside the movie.
        std::filesystem::remove(runs.path(next), ignored);
        ++next;
    }
    if (!muxer.finish()) {
        return {Kind::failed, muxer.error()};
    }
    qCDebug(lcExport).nospace().noquote() << "movie finished " << clockReading();
    return {Kind::completed, {}};
}

} // namespace

// Duration divided by frame duration, rounded up so that a last, partly filled frame counts:
// 1001/100 s at 1/30 s is 300.3, so 301 frames. Invalid, zero or negative times give 0.
std::int64_t outputFrameCount(MediaTime duration, MediaTime frameDuration) {
    if (!duration.isValid() || !frameDuration.isValid() || duration.value <= 0 || frameDuration.value <= 0) {
        return 0;
    }
    return av_rescale_rnd(duration.value, frameDuration.timeScale,
                          static_cast<std::int64_t>(duration.timeScale) * frameDuration.value, AV_ROUND_UP);
}

// The composition's own schedule wins; without one, frames of equal length fill the duration.
FrameSchedule exportSchedule(const VideoComposition& video, MediaTime duration) {
    return video.schedule ? *video.schedule : FrameSchedule::uniform(video.frameDuration, duration);
}

// Plans, encodes into a temporary file and renames that to the output path as the last step, so a
// cancelled or failed encode leaves a movie already at that path as it was.
ExportOutcome runExport(const ExportJob& job, const std::atomic<bool>& cancelled,
                        const std::function<void(double)>& progress) {
    using Kind = ExportOutcome::Kind;
    const VideoComposition& video = job.videoComposition;
    const FrameSchedule schedule = exportSchedule(video, job.composition.duration());
    const std::int64_t frames = schedule.count();
    if (frames <= 0 || video.renderSize.width <= 0 || video.renderSize.height <= 0) {
        return {Kind::failed, "Nothing to export: the composition has no footage"};
    }
    removeExportLeftovers(job.outputPath); // of an export to here that was killed
    const std::optional<ExportTemporaryFile> temporary = ExportTemporaryFile::reserve(job.outputPath);
    if (!temporary) {
        return {Kind::failed,
                "Could not create a file next to " + job.outputPath + ": " + std::strerror(errno)};
    }
    const std::string& temporaryPath = temporary->path();
    const ExportChunkPlan plan = planFor(job, schedule);
    qCDebug(lcExport).nospace().noquote()
        << "plan of " << plan.chunks.size() << " chunks, " << plan.encoderThreads << " encoder threads, "
        << plan.decoderThreads << " decoder threads " << clockReading();
    ChunkEncoding encoding{settingsFor(job.preset, schedule, job.chunking.keyFrameInterval),
                           plan.decoderThreads};
    encoding.settings.encoderThreads = plan.encoderThreads;

    ExportOutcome outcome;
    // A lone chunk is written straight to the temporary file, with the caller's cancel flag and no
    // joining.
    if (plan.chunks.size() == 1) {
        outcome = encodeChunk(
            job, schedule, plan.chunks.front(), encoding, temporaryPath, cancelled,
            [&](std::int64_t n) { progress(static_cast<double>(n) / static_cast<double>(frames)); });
    } else {
        encoding.settings.fastStart = false; // only the joined movie needs its index in front
        outcome = runChunks(job, schedule, plan, encoding, *temporary, cancelled, progress);
    }
    // Cancelled and failed exports both end here, with the partial movie removed.
    if (outcome.kind != Kind::completed) {
        std::error_code ignored;
        std::filesystem::remove(temporaryPath, ignored);
        return outcome;
    }
    std::error_code renameError;
    std::filesystem::rename(temporaryPath, job.outputPath, renameError);
    if (renameError) {
        std::filesystem::remove(temporaryPath, renameError);
        return {Kind::failed, "Could not move the movie to " + job.outputPath};
    }
    // Reported only once the movie has its final name.
    progress(1.0);
    return {Kind::completed, {}};
}

} // namespace camdeck::media
