// SPDX-License-Identifier: GPL-3.0-or-later
// How an export is cut into chunks: back to back on the output frame grid, the work (own frames and
// rolls) shared out evenly, one chunk where chunking cannot pay, and never more than the memory budget
// allows.

#include "media/ExportChunkPlan.h"

#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

struct PlanCase {
    const char* name;
    std::int64_t frames;
    int cores;
    VideoSize canvas;
    int maximumChunks;
    std::int64_t preRoll, postRoll;
    std::size_t chunks; // expected
};

class ChunkPlanCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ChunkPlanCases, CutsBackToBackChunksThatShareTheWorkEvenly) {
    const PlanCase& c = GetParam();
    ChunkPlanInput input;
    input.frames = c.frames;
    input.frameDuration = MediaTime(1, 30);
    input.cores = c.cores;
    input.canvas = c.canvas;
    input.tracks = 4;
    input.maximumChunks = c.maximumChunks;
    input.preRollFrames = c.preRoll;
    input.postRollFrames = c.postRoll;
    const ExportChunkPlan plan = planExportChunks(input);

    ASSERT_EQ(plan.chunks.size(), c.chunks);
    std::int64_t next = 0;
    std::int64_t least = c.frames + c.preRoll + c.postRoll, most = 0;
    for (const ExportChunk& chunk : plan.chunks) {
        EXPECT_EQ(chunk.firstFrame, next); // each starts on the frame after the one before ends
        EXPECT_GT(chunk.frameCount, 0);
        next += chunk.frameCount;
        if (plan.chunks.size() > 1) { // the rolls asked for, as far as the movie reaches
            EXPECT_EQ(chunk.preRoll, std::min(c.preRoll, chunk.firstFrame));
            EXPECT_EQ(chunk.postRoll, std::min(c.postRoll, c.frames - next));
        }
        const std::int64_t work = chunk.preRoll + chunk.frameCount + chunk.postRoll;
        least = std::min(least, work);
        most = std::max(most, work);
    }
    EXPECT_EQ(next, c.frames);
    // The chunks run side by side: none has more than a frame or so of work beyond the others.
    EXPECT_LE(most - least, static_cast<std::int64_t>(plan.chunks.size()));
    if (plan.chunks.size() > 1) {
        EXPECT_GE(c.frames / static_cast<std::int64_t>(plan.chunks.size()), 300); // 10 s at 30 fps each
        // The cores shared out, rounded up.
        const int chunks = static_cast<int>(plan.chunks.size());
        EXPECT_GE(plan.encoderThreads * chunks, c.cores);
        EXPECT_LT((plan.encoderThreads - 1) * chunks, c.cores);
        EXPECT_GT(plan.decoderThreads, 0);
    } else {
        EXPECT_EQ(plan.chunks.front().preRoll + plan.chunks.front().postRoll, 0);
        // The lone chunk's decoders share the cores, one thread each where there are more cameras.
        EXPECT_GE(plan.decoderThreads, 1);
        EXPECT_LE(plan.decoderThreads * input.tracks, std::max(input.tracks, c.cores));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plans, ChunkPlanCases,
    ::testing::Values(PlanCase{"twoCores", 3600, 2, {2560, 1920}, 0, 120, 16, 1},
                      PlanCase{"oneCore", 3600, 1, {2560, 1920}, 0, 120, 16, 1},
                      PlanCase{"shorterThanTwoMinimumChunks", 599, 16, {1280, 960}, 0, 0, 0, 1},
                      PlanCase{"twoMinimumChunks", 600, 16, {1280, 960}, 0, 0, 0, 2},
                      PlanCase{"unevenFrames", 1001, 9, {1280, 960}, 0, 0, 0, 3},
                      PlanCase{"smallCanvasFillsTheCores", 3600, 16, {1280, 960}, 0, 120, 16, 5},
                      PlanCase{"largeCanvasIsBoundByMemory", 3600, 16, {2560, 1920}, 0, 120, 16, 4},
                      PlanCase{"askedForOne", 3600, 16, {2560, 1920}, 1, 120, 16, 1},
                      PlanCase{"cappedByTheCaller", 3600, 16, {1280, 960}, 2, 120, 16, 2},
                      // a minute at 30 fps on this machine's 15 cores
                      PlanCase{"oneMinute", 1800, 15, {2560, 1920}, 0, 120, 16, 4},
                      // six cameras' grid: a larger movie has a larger memory goal, room for four
                      PlanCase{"largestCanvasHasItsOwnGoal", 1800, 15, {3840, 1920}, 0, 60, 16, 4},
                      PlanCase{"twoMinimumChunksWithRolls", 600, 16, {1280, 960}, 0, 120, 16, 2},
                      // rolls as long as the movie: every chunk would encode nearly all of it
                      PlanCase{"rollsOutweighTheCut", 3600, 16, {2560, 1920}, 0, 2000, 2000, 1}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ChunkPlan, NoFramesNoChunks) {
    ChunkPlanInput input;
    input.frameDuration = MediaTime(1, 30);
    input.cores = 16;
    EXPECT_TRUE(planExportChunks(input).chunks.empty());
}

// However many cores, the chunks' frames in flight stay within the budget: large canvases get fewer
// chunks, and each chunk's encoder fewer threads than a lone encoder would have.
TEST(ChunkPlan, MemoryBoundsTheChunksWhateverTheCores) {
    for (const VideoSize canvas : {VideoSize{2560, 1920}, VideoSize{3840, 1920}}) {
        for (const int cores : {4, 16, 64, 256}) {
            ChunkPlanInput input;
            input.frames = 30 * 600;
            input.frameDuration = MediaTime(1, 30);
            input.cores = cores;
            input.canvas = canvas;
            input.tracks = 6;
            const ExportChunkPlan plan = planExportChunks(input);
            const auto chunks = static_cast<std::int64_t>(plan.chunks.size());
            EXPECT_LE(plan.encoderThreads, 16);
            if (chunks > 1) {
                // 2 GiB up to 2560 x 1920 and 2.75 GiB beyond: the export's goals less the rest
                EXPECT_LE(chunks * chunkMemoryEstimate(canvas, plan.encoderThreads, 6),
                          std::int64_t(canvas.width == 2560 ? 2048 : 2816) << 20)
                    << canvas.width << " on " << cores << " cores";
            }
        }
    }
}

// One camera enlarged to 2560 x 1920 decodes a single track, but its feed holds canvas-sized pictures:
// five chunks of three threads peaked at 2.52 GiB there, over the 2.5 GiB goal; four fit.
TEST(ChunkPlan, OneCameraEnlargedGetsNoMoreChunksThanTheGrid) {
    ChunkPlanInput input;
    input.frames = 1800;
    input.frameDuration = MediaTime(1, 30);
    input.cores = 15;
    input.canvas = {2560, 1920};
    input.preRollFrames = 60;
    input.postRollFrames = 16;
    input.tracks = 1;
    EXPECT_EQ(planExportChunks(input).chunks.size(), 4u);
}

// The chunk lengths follow the output frame rate: at 36 fps the 10 s minimum is 360 frames.
TEST(ChunkPlan, MinimumLengthIsInOutputFrames) {
    ChunkPlanInput input;
    input.frames = 719;
    input.frameDuration = MediaTime(1, 36);
    input.cores = 16;
    input.canvas = {1280, 960};
    EXPECT_EQ(planExportChunks(input).chunks.size(), 1u);
    input.frames = 720;
    EXPECT_EQ(planExportChunks(input).chunks.size(), 2u);
}

// The 2-minute four-camera event on 16 cores.
ChunkPlanInput eventOnSixteenCores() {
    ChunkPlanInput input;
    input.frames = 3600;
    input.frameDuration = MediaTime(1, 30);
    input.cores = 16;
    input.canvas = {2560, 1920};
    input.tracks = 4;
    return input;
}

// Every chunk encodes its own frames and its rolls, so the first (no pre-roll) and the last (no
// post-roll) get more frames of their own, and all have the same work: (3600 + 3 x (pre + post)) / 4,
// rounded up. Rolls that reach as far as the movie leave nothing to gain from chunking.
TEST(ChunkPlan, SharesOwnFramesAndRollsEvenly) {
    struct Case {
        std::int64_t preRoll, postRoll;
        int maximumChunks;
        std::vector<ExportChunk> expected;
    };
    const Case cases[] = {
        {0, 0, 0, {{0, 900}, {900, 900}, {1800, 900}, {2700, 900}}},
        // work 1002 = 986 + 16 = 120 + 866 + 16 = 120 + 882
        {120, 16, 0, {{0, 986, 0, 16}, {986, 866, 120, 16}, {1852, 866, 120, 16}, {2718, 882, 120, 0}}},
        // work 957 = 941 + 16 = 60 + 881 + 16 = 60 + 897
        {60, 16, 0, {{0, 941, 0, 16}, {941, 881, 60, 16}, {1822, 881, 60, 16}, {2703, 897, 60, 0}}},
        {2000, 2000, 0, {{0, 3600, 0, 0}}},
        {60, 16, 1, {{0, 3600, 0, 0}}},
    };
    for (const Case& c : cases) {
        ChunkPlanInput input = eventOnSixteenCores();
        input.maximumChunks = c.maximumChunks;
        input.preRollFrames = c.preRoll;
        input.postRollFrames = c.postRoll;
        EXPECT_EQ(planExportChunks(input).chunks, c.expected) << c.preRoll << "/" << c.postRoll;
    }
    EXPECT_EQ(planExportChunks(eventOnSixteenCores()).encoderThreads, 4);
}

// A pre-roll longer than the chunks before it: the chunks after the first are short, since each also
// encodes its whole pre-roll. 180 frames in four: work 147 = 131 + 16 = 120 + 11 + 16 = 120 + 27.
TEST(ChunkPlan, PreRollReachingOverSeveralChunks) {
    ChunkPlanInput input;
    input.frames = 180;
    input.frameDuration = MediaTime(1, 30);
    input.cores = 12;
    input.canvas = {640, 480};
    input.tracks = 4;
    input.minimumChunkSeconds = 1.0;
    input.preRollFrames = 120;
    input.postRollFrames = 16;
    EXPECT_EQ(planExportChunks(input).chunks,
              (std::vector<ExportChunk>{
                  {0, 131, 0, 16}, {131, 11, 120, 16}, {142, 11, 120, 16}, {153, 27, 120, 0}}));
}

} // namespace
} // namespace camdeck::media
