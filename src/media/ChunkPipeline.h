// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The work of one export chunk, stage by stage: a decode thread per drawn track turns its footage into
// the frame on screen at every output time of the chunk, the compositor (on the calling thread) draws
// each output picture onto a pooled canvas, the frame overlay (if any) draws on it, and the writer's
// encoder thread compresses it into the chunk's own movie, starting with a key frame. Bounded queues sit
// between the stages, so all of them run at once and memory stays flat.

#include "media/AssetWriter.h"
#include "media/ExportChunkPlan.h"
#include "media/ExportPipeline.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace camdeck::media {

struct ChunkEncoding {
    VideoOutputSettings settings; // the same for every chunk of an export, but for fastStart
    int decoderThreads = 0;       // per track; 0: the decoder's choice
};

// Encodes `chunk` of `job` into a movie at `path` whose timestamps start at zero; its pre- and post-roll
// frames are encoded too but left out of the movie. `framesEncoded` is called on this thread with the
// number of the chunk's own frames the encoder has taken so far. Stops as cancelled once
// `stop` is set; on failure or cancellation nothing is left at `path`.
// `schedule` gives every output frame's time and the composition moment it shows.
ExportOutcome encodeChunk(const ExportJob& job, const FrameSchedule& schedule, const ExportChunk& chunk,
                          const ChunkEncoding& encoding, const std::string& path,
                          const std::atomic<bool>& stop,
                          const std::function<void(std::int64_t framesEncoded)>& framesEncoded);

} // namespace camdeck::media
