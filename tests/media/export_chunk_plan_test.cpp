// SPDX-License-Identifier: GPL-3.0-or-later
// How an export is cut into chunks: back to back on the output frame grid, each starting on a key frame
// of the whole movie and long enough, one chunk where chunking cannot pay, and never more than the
// memory budget allows.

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
    std::int64_t keyFrameInterval;
    std::size_t chunks; // expected
};

class ChunkPlanCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ChunkPlanCases, CutsBackToBackChunksOfAtLeastTheMinimumLength) {
    const PlanCase& c = GetParam();
    ChunkPlanInput input;
    input.frames = c.frames;
    input.frameDuration = MediaTime(1, 30);
    input.cores = c.cores;
    input.canvas = c.canvas;
    input.tracks = 4;
    input.maximumChunks = c.maximumChunks;
    input.keyFrameInterval = c.keyFrameInterval;
    const ExportChunkPlan plan = planExportChunks(input);

    ASSERT_EQ(plan.chunks.size(), c.chunks);
    std::int64_t next = 0;
    std::int64_t shortest = c.frames, longest = 0;
    for (const ExportChunk& chunk : plan.chunks) {
        EXPECT_EQ(chunk.firstFrame, next); // each starts on the frame after the one before ends
        EXPECT_EQ(chunk.firstFrame % c.keyFrameInterval, 0) << chunk.firstFrame;
        next += chunk.frameCount;
        shortest = std::min(shortest, chunk.frameCount);
        longest = std::max(longest, chunk.frameCount);
    }
    EXPECT_EQ(next, c.frames);
    EXPECT_LT(longest - shortest, 2 * c.keyFrameInterval); // as even as the key frames allow
    if (plan.chunks.size() > 1) {
        // 10 s at 30 fps, or with key frames to keep to, at least one interval
        EXPECT_GE(shortest, c.keyFrameInterval == 1 ? 300 : c.keyFrameInterval);
        EXPECT_EQ(plan.encoderThreads, c.cores / static_cast<int>(plan.chunks.size()));
        EXPECT_GT(plan.decoderThreads, 0);
    } else {
        // The lone chunk's decoders share the cores, one thread each where there are more cameras.
        EXPECT_GE(plan.decoderThreads, 1);
        EXPECT_LE(plan.decoderThreads * input.tracks, std::max(input.tracks, c.cores));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plans, ChunkPlanCases,
    ::testing::Values(PlanCase{"twoCores", 3600, 2, {2560, 1920}, 0, 1, 1},
                      PlanCase{"oneCore", 3600, 1, {2560, 1920}, 0, 1, 1},
                      PlanCase{"shorterThanTwoMinimumChunks", 599, 16, {1280, 960}, 0, 1, 1},
                      PlanCase{"twoMinimumChunks", 600, 16, {1280, 960}, 0, 1, 2},
                      PlanCase{"unevenFrames", 1001, 9, {1280, 960}, 0, 1, 3},
                      PlanCase{"smallCanvasFillsTheCores", 3600, 16, {1280, 960}, 0, 1, 5},
                      PlanCase{"largeCanvasIsBoundByMemory", 3600, 16, {2560, 1920}, 0, 1, 3},
                      PlanCase{"askedForOne", 3600, 16, {2560, 1920}, 1, 1, 1},
                      PlanCase{"cappedByTheCaller", 3600, 16, {1280, 960}, 2, 1, 2},
                      // x264's interval of 250 frames: the 2-minute event cut at 1250 and 2500
                      PlanCase{"onKeyFrames", 3600, 16, {2560, 1920}, 0, 250, 3},
                      PlanCase{"onKeyFramesSmallCanvas", 3600, 16, {1280, 960}, 0, 250, 5},
                      PlanCase{"shorterThanTwoIntervals", 499, 16, {1280, 960}, 0, 250, 1},
                      PlanCase{"intervalLongerThanTheMinimum", 600, 16, {1280, 960}, 0, 400, 1},
                      PlanCase{"lastShortChunkJoinsTheOneBefore", 960, 16, {1280, 960}, 0, 250, 2}),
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
                EXPECT_LE(chunks * chunkMemoryEstimate(canvas, plan.encoderThreads, 6), std::int64_t(2048)
                                                                                            << 20)
                    << canvas.width << " on " << cores << " cores";
            }
        }
    }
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

// The 2-minute four-camera event on 16 cores, at x264's key frame interval.
ChunkPlanInput eventOnSixteenCores() {
    ChunkPlanInput input;
    input.frames = 3600;
    input.frameDuration = MediaTime(1, 30);
    input.cores = 16;
    input.canvas = {2560, 1920};
    input.tracks = 4;
    input.keyFrameInterval = 250;
    return input;
}

// The cuts fall on the 5th and 10th key frames.
TEST(ChunkPlan, CutsOnTheMultipleOfTheKeyFrameIntervalNearestAnEvenCut) {
    const ChunkPlanInput input = eventOnSixteenCores();
    const ExportChunkPlan plan = planExportChunks(input);
    EXPECT_EQ(plan.chunks, (std::vector<ExportChunk>{{0, 1250}, {1250, 1250}, {2500, 1100}}));
    EXPECT_EQ(plan.encoderThreads, 5);
}

// Every chunk of several encodes the frames before and after it it was asked to, as far as the movie
// has them; a lone chunk is the plain export and has none.
TEST(ChunkPlan, PreAndPostRollReachAsFarAsTheMovieGoes) {
    struct Case {
        std::int64_t preRoll, postRoll;
        int maximumChunks;
        std::vector<ExportChunk> expected;
    };
    const Case cases[] = {
        {60, 16, 0, {{0, 1250, 0, 16}, {1250, 1250, 60, 16}, {2500, 1100, 60, 0}}},
        {2000, 2000, 0, {{0, 1250, 0, 2000}, {1250, 1250, 1250, 1100}, {2500, 1100, 2000, 0}}},
        {60, 16, 1, {{0, 3600, 0, 0}}},
    };
    for (const Case& c : cases) {
        ChunkPlanInput input = eventOnSixteenCores();
        input.maximumChunks = c.maximumChunks;
        input.preRollFrames = c.preRoll;
        input.postRollFrames = c.postRoll;
        EXPECT_EQ(planExportChunks(input).chunks, c.expected) << c.preRoll << "/" << c.postRoll;
    }
}

} // namespace
} // namespace camdeck::media
