// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How an export is cut into consecutive chunks that are encoded at once, each from a key frame of its
// own: one x264 or x265 encoder at 2560 x 1920 keeps only about six cores busy, so a many-core machine
// is filled by several encoders side by side. Pure arithmetic: no files, no threads.

#include "media/Asset.h"
#include "media/MediaTime.h"

#include <cstdint>
#include <vector>

namespace camdeck::media {

struct ExportChunk {
    std::int64_t firstFrame = 0; // output frame index; the chunk starts at firstFrame * frameDuration
    std::int64_t frameCount = 0;
    // Frames of the chunks before and after it that the chunk also encodes, and drops: an encoder that
    // has seen the movie's frames before a key frame (its rate control) and after the chunk's end (its
    // look-ahead) makes pictures at the join like those of a single encoder.
    std::int64_t preRoll = 0;
    std::int64_t postRoll = 0;
    bool operator==(const ExportChunk&) const = default;
};

struct ChunkPlanInput {
    std::int64_t frames = 0;         // output frames of the whole export
    MediaTime frameDuration;         // of the output
    int cores = 1;                   // cores this process may use
    VideoSize canvas;                // output picture size
    int tracks = 1;                  // decoded tracks per chunk
    double minimumChunkSeconds = 10; // shorter chunks would spend too much on their key frames
    int maximumChunks = 0;           // 0: as the cores and memory allow
    std::int64_t preRollFrames = 0;  // most frames a chunk encodes before its own, where there are any
    std::int64_t postRollFrames = 0; // and after
};

struct ExportChunkPlan {
    std::vector<ExportChunk> chunks; // back to back from frame 0, all run at once
    int encoderThreads = 0;          // per chunk; between them at least the cores
    int decoderThreads = 0;          // per track and chunk
};

// One chunk on two cores or fewer, and for exports shorter than two minimum chunks: that is the plain
// export. Otherwise a chunk for every three cores, as long as the movie has the minimum length for each
// and the frames in flight of all of them fit the memory budget. Each chunk of several gets the pre- and
// post-roll asked for, as far as the movie has frames for them, and the cuts share out the work (own
// frames and rolls) as evenly as whole frames allow, since all chunks run at once and the export takes
// as long as the largest. Every chunk starts with a key frame of its own.
ExportChunkPlan planExportChunks(const ChunkPlanInput& input);

// Bytes one chunk's pipeline holds at most for a canvas of `canvas` (encoder look-ahead and frame
// threads, canvases in the queue, decoded pictures): what the plan budgets with.
std::int64_t chunkMemoryEstimate(VideoSize canvas, int encoderThreads, int tracks);

} // namespace camdeck::media
