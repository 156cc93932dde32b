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
// What all chunks together may hold; the rest of the program (footage indexes, packet buffers, the
// window) fits in the remaining few hundred MiB of the export's memory goal.
constexpr std::int64_t memoryBudget = std::int64_t(2048) << 20;
// Frames an encoder holds besides its threads' own: look-ahead, B-frames, references.
constexpr int encoderHeldFrames = 16;
// Bytes an encoder keeps per held frame, as a multiple of the 4:2:0 picture: padded planes, the
// quarter-size look-ahead planes, half-pel planes of the references, motion data. Measured: four
// chunks of four x264 threads at 2560 x 1920 peaked at 2.6 GiB, about 0.58 GiB a chunk.
constexpr double encoderFrameFactor = 3.2;
constexpr int queuedCanvases = 6;         // the writer's queue and the one being drawn
constexpr int decodedFramesPerTrack = 10; // the feed's queue, frame threads, references
constexpr std::int64_t trackPictureBytes = 1280 * 960 * 3 / 2;

std::int64_t pictureBytes(VideoSize size) {
    return std::int64_t(std::max(0, size.width)) * std::max(0, size.height) * 3 / 2;
}

// Where each of `chunks` chunks starts: the multiple of `interval` nearest to an even cut (a chunk
// every frames / chunks frames). Cuts at least an interval apart round to distinct multiples; a last
// chunk the rounding left shorter than an interval joins the one before.
std::vector<std::int64_t> chunkStarts(std::int64_t frames, std::int64_t chunks, std::int64_t interval) {
    std::vector<std::int64_t> starts{0};
    for (std::int64_t i = 1; i < chunks; ++i) {
        const std::int64_t units = (2 * i * frames + chunks * interval) / (2 * chunks * interval);
        starts.push_back(units * interval);
    }
    if (starts.size() > 1 && frames - starts.back() < interval) {
        starts.pop_back();
    }
    return starts;
}

} // namespace

std::int64_t chunkMemoryEstimate(VideoSize canvas, int encoderThreads, int tracks) {
    const std::int64_t picture = pictureBytes(canvas);
    const auto encoder = static_cast<std::int64_t>(encoderFrameFactor * double(picture) *
                                                   double(encoderHeldFrames + std::max(1, encoderThreads)));
    return encoder + queuedCanvases * picture +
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

    const std::int64_t interval = std::max<std::int64_t>(1, input.keyFrameInterval);
    const std::int64_t shortest = std::max(minimumFrames, interval);

    std::int64_t chunks =
        cores <= 2 ? 1 : std::min<std::int64_t>(cores / coresPerChunk, input.frames / shortest);
    if (input.maximumChunks > 0) {
        chunks = std::min<std::int64_t>(chunks, input.maximumChunks);
    }
    chunks = std::max<std::int64_t>(1, chunks);
    const auto threadsFor = [cores](std::int64_t count) {
        return std::clamp(cores / static_cast<int>(count), 1, maximumEncoderThreads);
    };
    while (chunks > 1 &&
           chunks * chunkMemoryEstimate(input.canvas, threadsFor(chunks), input.tracks) > memoryBudget) {
        --chunks;
    }

    const std::vector<std::int64_t> starts = chunkStarts(input.frames, chunks, interval);
    const auto count = static_cast<std::int64_t>(starts.size()); // fewer chunks always fit the budget
    plan.encoderThreads = threadsFor(count);
    // Several chunks decode side by side already; a few threads each keep the decoders' memory small.
    // A lone chunk's decoders share what players of as many cameras would get: left to themselves,
    // each would start a thread per core (pinned to two cores: 137 s instead of 146 s, 0.59 GiB
    // instead of 0.63).
    plan.decoderThreads =
        count == 1 ? std::max(1, decoderThreadTotal(static_cast<unsigned>(cores)) / std::max(1, input.tracks))
                   : 2;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::int64_t end = i + 1 < starts.size() ? starts[i + 1] : input.frames;
        const std::int64_t preRoll =
            count == 1 ? 0 : std::min(std::max<std::int64_t>(0, input.preRollFrames), starts[i]);
        const std::int64_t postRoll =
            count == 1 ? 0 : std::min(std::max<std::int64_t>(0, input.postRollFrames), input.frames - end);
        plan.chunks.push_back({starts[i], end - starts[i], preRoll, postRoll});
    }
    return plan;
}

} // namespace camdeck::media
