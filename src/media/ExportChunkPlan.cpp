// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ExportChunkPlan.h"

#include "media/DecoderThreads.h"

#include <algorithm>
#include <cmath>

namespace camdeck::media {

namespace {

constexpr int coresPerChunk = 3;
// Most a single encoder gains from more threads at these sizes; more only costs memory.
constexpr int maximumEncoderThreads = 16;
} // namespace

// What all chunks together may hold: the export's memory goal (2.5 GiB up to 2560 x 1920, 3.5 GiB for
// larger movies such as six cameras at 3840 x 1920) less what the rest of the program holds (footage
// indexes, packet buffers, the window), which grows with the cameras: about 0.25 GiB for four, 0.6
// for six at 3840 x 1920 (a minute of six cameras in four chunks of four threads, estimated at
// 2.69 GiB, peaked at 3.26 GiB).
std::int64_t chunkMemoryBudget(VideoSize canvas) {
    constexpr std::int64_t mebibyte = std::int64_t(1) << 20;
    const std::int64_t pixels = std::int64_t(std::max(0, canvas.width)) * std::max(0, canvas.height);
    return pixels > std::int64_t(2560) * 1920 ? 2816 * mebibyte : 2048 * mebibyte;
}

namespace {

// Frames an encoder holds besides its threads' own: look-ahead, B-frames, references.
constexpr int encoderHeldFrames = 13;
// Bytes an encoder keeps per held frame, as a multiple of the 4:2:0 picture: padded planes, the
// quarter-size look-ahead planes, half-pel planes of the references, motion data. Measured at
// 2560 x 1920 (busy footage, whole process): four chunks of four x264 threads peaked at 2.18 GiB, five
// of three at 2.55 GiB, about 0.5 GiB a chunk on top of 0.25 GiB for the rest.
constexpr double encoderFrameFactor = 3.2;
constexpr int queuedCanvases = 4; // the writer's queue, the one being drawn and the one encoded
// Each track's feed holds its pictures already scaled to their tiles (its queue and the one being
// drawn), and the tiles together cover at most the canvas: one camera enlarged holds canvas-sized
// pictures (five chunks of three threads peaked at 2.52 GiB with it, over the goal, against 2.55 for
// five of the grid's four cameras).
constexpr int preparedCanvases = 3;
constexpr int decodedFramesPerTrack = 4; // references and the picture being decoded, at the camera's size
constexpr std::int64_t trackPictureBytes = 1280 * 960 * 3 / 2;

std::int64_t pictureBytes(VideoSize size) {
    return std::int64_t(std::max(0, size.width)) * std::max(0, size.height) * 3 / 2;
}

// What a chunk from `start` to `end` encodes: its own frames and the rolls the movie has frames for.
std::int64_t chunkWork(std::int64_t start, std::int64_t end, std::int64_t frames, std::int64_t preRoll,
                       std::int64_t postRoll) {
    return end - start + std::min(preRoll, start) + std::min(postRoll, frames - end);
}

// The furthest end of a chunk from `start` whose work stays within `work`: the work grows with the end
// (a frame more of its own is at most a frame less of post-roll), so a binary search finds it.
std::int64_t furthestEnd(std::int64_t start, std::int64_t work, std::int64_t frames, std::int64_t preRoll,
                         std::int64_t postRoll) {
    std::int64_t low = start; // fits: no frames of its own
    std::int64_t high = frames;
    while (low < high) {
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (chunkWork(start, middle, frames, preRoll, postRoll) <= work) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

// Chunks of at most `work` each, cut greedily from the start; empty when `chunks` of them cannot reach
// the end of the movie.
std::vector<std::int64_t> cutsWithin(std::int64_t work, std::int64_t chunks, std::int64_t frames,
                                     std::int64_t preRoll, std::int64_t postRoll) {
    std::vector<std::int64_t> starts;
    std::int64_t start = 0;
    while (start < frames && static_cast<std::int64_t>(starts.size()) < chunks) {
        const std::int64_t end = furthestEnd(start, work, frames, preRoll, postRoll);
        if (end == start) {
            return {};
        }
        starts.push_back(start);
        start = end;
    }
    return start == frames ? starts : std::vector<std::int64_t>{};
}

// Where each of `chunks` chunks starts so that the largest chunk's work (its own frames and its rolls) is
// as small as it can be: the chunks run side by side, so the export lasts as long as its largest one.
// The first chunk has no pre-roll and the last no post-roll, so they get more frames of their own.
std::vector<std::int64_t> balancedStarts(std::int64_t frames, std::int64_t chunks, std::int64_t preRoll,
                                         std::int64_t postRoll) {
    std::int64_t low = (frames + chunks - 1) / chunks;
    std::int64_t high = frames + preRoll + postRoll; // one chunk's worth always fits
    while (low < high) {
        const std::int64_t middle = low + (high - low) / 2;
        if (cutsWithin(middle, chunks, frames, preRoll, postRoll).empty()) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return cutsWithin(low, chunks, frames, preRoll, postRoll);
}

} // namespace

std::int64_t chunkMemoryEstimate(VideoSize canvas, int encoderThreads, int tracks) {
    const std::int64_t picture = pictureBytes(canvas);
    const auto encoder = static_cast<std::int64_t>(encoderFrameFactor * double(picture) *
                                                   double(encoderHeldFrames + std::max(1, encoderThreads)));
    return encoder + (queuedCanvases + preparedCanvases) * picture +
           std::int64_t(std::max(1, tracks)) * decodedFramesPerTrack * trackPictureBytes;
}

ExportChunkPlan planExportChunks(const ChunkPlanInput& input) {
    ExportChunkPlan plan;
    const int cores = std::max(1, input.cores);
    if (input.frames <= 0) {
        return plan;
    }
    const double frameSeconds = input.frameDuration.isValid() && input.frameDuration.value > 0
                                    ? input.frameDuration.seconds()
                                    : 1.0 / 30.0;
    const auto minimumFrames = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::ceil(input.minimumChunkSeconds / frameSeconds - 1e-9)));

    std::int64_t chunks =
        cores <= 2 ? 1 : std::min<std::int64_t>(cores / coresPerChunk, input.frames / minimumFrames);
    if (input.maximumChunks > 0) {
        chunks = std::min<std::int64_t>(chunks, input.maximumChunks);
    }
    chunks = std::max<std::int64_t>(1, chunks);
    // Rounded up: an encoder now and then waits on its look-ahead, and a thread to spare fills that.
    const auto threadsFor = [cores](std::int64_t count) {
        const int chunkCount = static_cast<int>(count);
        return std::clamp((cores + chunkCount - 1) / chunkCount, 1, maximumEncoderThreads);
    };
    while (chunks > 1 && chunks * chunkMemoryEstimate(input.canvas, threadsFor(chunks), input.tracks) >
                             chunkMemoryBudget(input.canvas)) {
        --chunks;
    }

    const std::int64_t preRoll = chunks == 1 ? 0 : std::max<std::int64_t>(0, input.preRollFrames);
    const std::int64_t postRoll = chunks == 1 ? 0 : std::max<std::int64_t>(0, input.postRollFrames);
    const std::vector<std::int64_t> starts = balancedStarts(input.frames, chunks, preRoll, postRoll);
    const auto count = static_cast<std::int64_t>(starts.size()); // fewer chunks always fit the budget
    plan.encoderThreads = threadsFor(count);
    // Several chunks decode side by side already; one thread per track keeps the decoders' memory
    // small (no frame threads' pictures), and a chunk's tracks decode far faster than it encodes.
    // A lone chunk's decoders share what players of as many cameras would get: left to themselves,
    // each would start a thread per core (pinned to two cores: 137 s instead of 146 s, 0.59 GiB
    // instead of 0.63).
    plan.decoderThreads =
        count == 1 ? std::max(1, decoderThreadTotal(static_cast<unsigned>(cores)) / std::max(1, input.tracks))
                   : 1;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::int64_t end = i + 1 < starts.size() ? starts[i + 1] : input.frames;
        plan.chunks.push_back({starts[i], end - starts[i], count == 1 ? 0 : std::min(preRoll, starts[i]),
                               count == 1 ? 0 : std::min(postRoll, input.frames - end)});
    }
    return plan;
}

} // namespace camdeck::media
