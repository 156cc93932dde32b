// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The work of one export: the timeline is cut into consecutive chunks (ExportChunkPlan.h) that are
// encoded at once, each by its own decode -> composite -> encode pipeline (ChunkPipeline.h) into a
// movie of its own; their packets are then joined in order into the one movie (ChunkMuxer.h). With a
// single chunk (two cores, short exports) the pipeline writes the movie directly.

#include "media/Composition.h"
#include "media/ExportPreset.h"
#include "media/UserDataSei.h"
#include "media/VideoComposition.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

extern "C" {
struct AVFrame;
}

namespace camdeck::media {

// What one output picture shows: the source of each track's picture on it.
struct LayerSource {
    int trackID = 0;
    std::string sourcePath; // the camera file; empty where the track shows nothing
    MediaTime sourceTime;   // the shown frame's start in that file's track
    PixelRect tile;         // where the track's picture sits on the canvas (also in a gap); empty: nowhere
};
struct OutputFrameMoment {
    std::int64_t index = 0;          // of the output frame in the movie
    MediaTime outputTime;            // where it starts in the movie
    MediaTime compositionTime;       // the moment of the composition it shows
    std::vector<LayerSource> layers; // the drawn tracks, in track id order
};

// Draws over a composited picture (burnt-in text, say) before it is encoded: given what the picture
// shows and the canvas (writable, 4:2:0 full range, the output size). Called on the thread of the chunk
// that drew the picture, so several calls may run at once. False fails the export.
using FrameOverlay = std::function<bool(const OutputFrameMoment& moment, AVFrame& canvas)>;
// The user data SEI messages that go into an output picture (the car's telemetry of the moment it
// shows, and that moment's clock), from what it shows; empty: none. Called from several chunk threads
// at once.
using FrameUserData = std::function<UserDataMessages(const OutputFrameMoment& moment)>;

// How the export may be cut into chunks; by default as the machine allows.
struct ExportChunking {
    int cores = 0;                   // 0: the cores this process may use
    double minimumChunkSeconds = 10; // tests lower it to cut short movies
    int maximumChunks = 0;           // 0: as many as the cores and memory allow; 1: one pipeline
    // Most frames between the movie's key frames, x264's and x265's own default. Each chunk starts
    // with a key frame and counts its interval from there.
    int keyFrameInterval = 250;
    // Frames each chunk also encodes before and after its own, then drops, so that pictures at the
    // joins come out as a single encoder's would (ExportChunk). Cost: a chunk's length grows by these.
    // Against a one-chunk movie, the pictures at the joins of a minute in four chunks compared the same
    // with 60 frames as with 120 (within 0.3 dB) and 2 dB worse with 20; 60 takes 15 % less time.
    int preRollFrames = 60;
    int postRollFrames = 16;
};

struct ExportJob {
    Composition composition;
    VideoComposition videoComposition;
    ExportPreset preset;
    std::string outputPath;
    FrameOverlay overlay; // optional
    ExportChunking chunking;
    FrameUserData userData; // optional
};

struct ExportOutcome {
    enum class Kind { completed, failed, cancelled };
    Kind kind = Kind::failed;
    std::string error;
};

// Number of output pictures: every frame duration from zero that starts before `duration` ends.
std::int64_t outputFrameCount(MediaTime duration, MediaTime frameDuration);

// The output frames of `video` over a composition of `duration`: its schedule, or one frame every
// frame duration.
FrameSchedule exportSchedule(const VideoComposition& video, MediaTime duration);

// Runs the export to completion, failure or cancellation. `progress` is called with 0..1 from this
// thread. The movie is written under a temporary name beside `outputPath` and renamed when complete,
// so a failed or cancelled export leaves no broken file behind.
ExportOutcome runExport(const ExportJob& job, const std::atomic<bool>& cancelled,
                        const std::function<void(double)>& progress);

} // namespace camdeck::media
