#pragma once
// The work of one export, stage by stage: a decode thread per drawn track turns its footage into the
// frame on screen at every output time, the compositor (on the calling thread) draws each output
// picture onto a pooled canvas, and the writer's encoder thread compresses it. Bounded queues sit between
// the stages, so all of them run at once and memory stays flat.

#include "media/Composition.h"
#include "media/ExportPreset.h"
#include "media/VideoComposition.h"

#include <atomic>
#include <functional>
#include <string>

namespace camdeck::media {

struct ExportJob {
    Composition composition;
    VideoComposition videoComposition;
    ExportPreset preset;
    std::string outputPath;
};

struct ExportOutcome {
    enum class Kind { completed, failed, cancelled };
    Kind kind = Kind::failed;
    std::string error;
};

// Number of output pictures: every frame duration from zero that starts before `duration` ends.
std::int64_t outputFrameCount(MediaTime duration, MediaTime frameDuration);

// Runs the export to completion, failure or cancellation. `progress` is called with 0..1 from this
// thread. The movie is written under a temporary name beside `outputPath` and renamed when complete,
// so a failed or cancelled export leaves no broken file behind.
ExportOutcome runExport(const ExportJob& job, const std::atomic<bool>& cancelled,
                        const std::function<void(double)>& progress);

} // namespace camdeck::media
