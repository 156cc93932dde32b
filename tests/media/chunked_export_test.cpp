// SPDX-License-Identifier: GPL-3.0-or-later
// Exports cut into chunks encoded at once must come out as the one-chunk export would: the same frames
// in the same order and length, one index at the front, timestamps running on across the joins; and
// they must cancel and fail as a whole.

#include "Probe.h"
#include "make-footage/CameraFile.h"
#include "make-footage/FrameCode.h"
#include "media/AssetReader.h"
#include "media/AssetWriter.h"
#include "media/ChunkMuxer.h"
#include "media/ExportChunkPlan.h"
#include "media/ExportPipeline.h"
#include "media/ExportSession.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <QColor>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <numeric>

namespace camdeck::media {
namespace {

using testing::probePackets;
using testing::probeVideo;
using testing::topLevelBoxes;

// The frame codes of every picture of the movie's top-left `tileWidth` x `tileHeight`, in order.
std::vector<std::int64_t> frameCodes(const std::string& path, int tileWidth, int tileHeight) {
    std::vector<std::int64_t> codes;
    const Asset asset = Asset::open(path);
    if (asset.videoTracks().empty()) {
        return codes;
    }
    AssetReader reader(asset, asset.videoTracks().front().trackID);
    if (!reader.startReading()) {
        return codes;
    }
    while (const std::optional<DecodedFrame> frame = reader.copyNextFrame()) {
        if (frame->picture) {
            codes.push_back(footage::decodeFrameIndex(frame->picture->data[0], tileWidth, tileHeight,
                                                      frame->picture->linesize[0]));
        }
    }
    return codes;
}

// Decode times rise, presentation times fill the 1/30 s grid from zero without a gap or a repeat.
void expectContinuousTimestamps(const QString& path, int frames) {
    const std::vector<testing::ProbedPacket> packets = probePackets(path);
    ASSERT_EQ(packets.size(), static_cast<std::size_t>(frames));
    std::vector<double> shown;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        if (i > 0) {
            EXPECT_GT(packets[i].dts, packets[i - 1].dts) << "packet " << i;
        }
        EXPECT_LE(packets[i].dts, packets[i].pts + 1e-9) << "packet " << i;
        shown.push_back(packets[i].pts);
    }
    std::sort(shown.begin(), shown.end());
    for (int i = 0; i < frames; ++i) {
        EXPECT_NEAR(shown[i], i / 30.0, 1e-4) << "frame " << i;
    }
}

bool isKeyAt(const std::vector<testing::ProbedPacket>& packets, double seconds) {
    return std::any_of(packets.begin(), packets.end(),
                       [&](const auto& p) { return p.key && std::abs(p.pts - seconds) < 1e-4; });
}

// ---- joining chunk movies

struct CodecCase {
    VideoCodec codec;
    const char* encoderPreset;
    const char* name;
};

class ChunkMuxerTest : public ::testing::TestWithParam<CodecCase> {
protected:
    void SetUp() override { av_log_set_level(AV_LOG_ERROR); }

    VideoOutputSettings settings(int width = 320, int height = 240) const {
        VideoOutputSettings s;
        s.codec = GetParam().codec;
        s.width = width;
        s.height = height;
        s.crf = 23;
        s.encoderPreset = GetParam().encoderPreset; // with B-frames: decode times run ahead of the pictures
        s.timeScale = 90;                           // holds the shorter last frame
        s.encoderThreads = 2;
        return s;
    }

    // A chunk movie of frames `first`.. `first + count - 1`, each carrying its index as a frame code,
    // its timestamps from zero as an export chunk's are, each 1/30 s long but the last `lastDuration`.
    bool writeChunk(const std::string& path, std::int64_t first, int count, VideoOutputSettings s,
                    MediaTime lastDuration = MediaTime(1, 30)) {
        AssetWriter writer(path, s);
        if (!writer.startWriting()) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            FramePtr frame = makeFrame();
            frame->format = AV_PIX_FMT_YUV420P;
            frame->width = s.width;
            frame->height = s.height;
            frame->color_range = AVCOL_RANGE_JPEG;
            if (av_frame_get_buffer(frame.get(), 0) < 0) {
                return false;
            }
            for (int plane = 0; plane < 3; ++plane) {
                const int rows = plane == 0 ? s.height : s.height / 2;
                std::fill_n(frame->data[plane], frame->linesize[plane] * rows,
                            std::uint8_t(plane ? 128 : 90));
            }
            footage::drawFrameCode(frame->data[0], s.width, s.height, frame->linesize[0], first + i);
            if (!writer.append(frame.get(), MediaTime(i, 30), {},
                               i + 1 == count ? lastDuration : MediaTime(1, 30))) {
                return false;
            }
        }
        std::promise<void> done;
        writer.finishWriting([&] { done.set_value(); });
        done.get_future().wait();
        return writer.status() == AssetWriterStatus::completed;
    }

    std::string file(const char* name) const { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
};

TEST_P(ChunkMuxerTest, JoinsChunksInOrderWithContinuousTimestampsBehindOneIndex) {
    ASSERT_TRUE(writeChunk(file("c0.mp4"), 0, 40, settings()));
    ASSERT_TRUE(writeChunk(file("c1.mp4"), 40, 35, settings()));
    // The movie's last frame is shorter than the others, as a timelapse's or an uneven rate's can be.
    ASSERT_TRUE(writeChunk(file("c2.mp4"), 75, 45, settings(), MediaTime(1, 90)));
    ChunkMuxer muxer(file("joined.mp4"));
    ASSERT_TRUE(muxer.append(file("c0.mp4"), {MediaTime::zero(), MediaTime(40, 30)})) << muxer.error();
    ASSERT_TRUE(muxer.append(file("c1.mp4"), {MediaTime(40, 30), MediaTime(35, 30)})) << muxer.error();
    ASSERT_TRUE(muxer.append(file("c2.mp4"), {MediaTime(75, 30), MediaTime(133, 90)})) << muxer.error();
    ASSERT_TRUE(muxer.finish()) << muxer.error();

    const QString joined = dir.filePath("joined.mp4");
    EXPECT_EQ(topLevelBoxes(joined).filter("moov").size(), 1);
    EXPECT_TRUE(probeVideo(joined).indexFirst);
    EXPECT_NEAR(probeVideo(joined).duration, 119 / 30.0 + 1 / 90.0, 1e-3); // the header counts in 1/1000 s
    expectContinuousTimestamps(joined, 120);
    const auto packets = probePackets(joined);
    EXPECT_TRUE(isKeyAt(packets, 0.0));
    EXPECT_TRUE(isKeyAt(packets, 40 / 30.0));
    EXPECT_TRUE(isKeyAt(packets, 75 / 30.0));
    std::vector<std::int64_t> expected(120);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(frameCodes(file("joined.mp4"), 320, 240), expected);
}

TEST_P(ChunkMuxerTest, RefusesAChunkEncodedDifferentlyAndLeavesNoFile) {
    ASSERT_TRUE(writeChunk(file("c0.mp4"), 0, 10, settings()));
    ASSERT_TRUE(writeChunk(file("c1.mp4"), 10, 10, settings(160, 120)));
    {
        ChunkMuxer muxer(file("joined.mp4"));
        ASSERT_TRUE(muxer.append(file("c0.mp4"), {MediaTime::zero(), MediaTime(10, 30)}));
        EXPECT_FALSE(muxer.append(file("c1.mp4"), {MediaTime(10, 30), MediaTime(10, 30)}));
        EXPECT_FALSE(muxer.error().empty());
        EXPECT_FALSE(muxer.finish());
    }
    EXPECT_FALSE(std::filesystem::exists(file("joined.mp4")));
}

INSTANTIATE_TEST_SUITE_P(Codecs, ChunkMuxerTest,
                         ::testing::Values(CodecCase{VideoCodec::h264, "veryfast", "h264"},
                                           CodecCase{VideoCodec::hevc, "fast", "hevc"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---- whole exports

class ChunkedExportTest : public ::testing::Test {
protected:
    // Four 320 x 240 cameras tiled 2 x 2 on a 640 x 480 canvas; frame codes from 1000 x the camera's
    // place, so the top-left tile (the front camera) carries 0, 1, 2, ...
    void SetUp() override {
        av_log_set_level(AV_LOG_ERROR);
        const char* names[] = {"front", "back", "right_repeater", "left_repeater"};
        VideoCompositionInstruction instruction;
        instruction.backgroundColor = {0, 0, 0, 1};
        for (int k = 0; k < 4; ++k) {
            footage::CameraFileRecipe recipe;
            recipe.width = 320;
            recipe.height = 240;
            recipe.durationSeconds = seconds;
            recipe.cameraName = names[k];
            recipe.background = QColor(60 + 40 * k, 60, 60);
            recipe.firstFrameIndex = 1000 * k;
            const QString path = dir.filePath(QString(names[k]) + ".mp4");
            ASSERT_TRUE(footage::writeCameraFile(path, recipe).ok);
            const Asset asset = Asset::open(path.toStdString());
            ASSERT_FALSE(asset.videoTracks().empty());
            const AssetTrack track = asset.videoTracks().front();
            composition.addMutableTrack(k + 1)->insertTimeRange(track.timeRange, asset, track.trackID,
                                                                MediaTime::zero());
            instruction.layerInstructions.push_back(
                {k + 1, LayerTransform::translation(320.0 * (k % 2), 240.0 * (k / 2))});
        }
        instruction.timeRange = {MediaTime::zero(), composition.duration()};
        video = {{640, 480}, MediaTime(1, 30), {instruction}, {}};
    }

    // Exports with the given chunking; the final status.
    ExportSessionStatus exportWith(ExportSession& session, ExportChunking chunking,
                                   const std::string& output) {
        session.setVideoComposition(video);
        session.setChunking(chunking);
        session.setOutputPath(output);
        std::promise<void> done;
        std::atomic<int> completions = 0;
        session.exportAsynchronously([&] {
            if (completions++ == 0) {
                done.set_value();
            }
        });
        done.get_future().wait();
        EXPECT_EQ(completions, 1);
        return session.status();
    }

    // Exports straight through the pipeline with a preset's encoder and settings at a small size, so
    // that the large presets' chunking is proven without their memory.
    ExportOutcome exportSmall(const char* presetName, ExportChunking chunking, const std::string& output,
                              std::vector<double>& progress) {
        ExportPreset preset = *exportPresetNamed(presetName);
        preset.width = 640;
        preset.height = 480;
        preset.level = 0;
        const ExportJob job{composition, video, preset, output, {}, chunking, {}};
        const std::atomic<bool> cancelled = false;
        return runExport(job, cancelled, [&](double value) { progress.push_back(value); });
    }

    // Four chunks of the 6 s movie, as on a 12-core machine, key frames every 0.5 s. A pre-roll of 120
    // frames reaches back over more than one chunk before (export_chunk_plan_test's
    // PreRollReachingOverSeveralChunks); without rolls the chunks are 1.5 s each.
    static ExportChunking fourChunks() { return {12, 1.0, 0, keyFrameInterval, 120}; }
    static ExportChunking fourChunksWithoutRolls() {
        ExportChunking chunking = fourChunks();
        chunking.preRollFrames = 0;
        chunking.postRollFrames = 0;
        return chunking;
    }
    static ExportChunking oneChunk() { return {12, 1.0, 1, keyFrameInterval}; }
    static constexpr int keyFrameInterval = 15;

    std::string file(const char* name) const { return dir.filePath(name).toStdString(); }
    QStringList movieFiles() const {
        return QDir(dir.path()).entryList({"*movie*"}, QDir::Files | QDir::Hidden);
    }

    static constexpr double seconds = 6.0;
    QTemporaryDir dir;
    Composition composition;
    VideoComposition video;
};

TEST_F(ChunkedExportTest, ChunkedMovieHasExactlyTheFramesOfTheOneChunkMovie) {
    struct Case {
        const char* preset;
        ExportChunking chunking;
    };
    for (const Case& c : {Case{"1280x960", fourChunks()}, Case{"hevc-2560x1920", fourChunks()},
                          Case{"1280x960", fourChunksWithoutRolls()}}) {
        SCOPED_TRACE(std::string(c.preset) + (c.chunking.preRollFrames ? " with rolls" : " without rolls"));
        std::vector<double> progress;
        const ExportOutcome single = exportSmall(c.preset, oneChunk(), file("single-movie.mp4"), progress);
        ASSERT_EQ(single.kind, ExportOutcome::Kind::completed) << single.error;
        progress.clear();
        const ExportOutcome chunked = exportSmall(c.preset, c.chunking, file("chunked-movie.mp4"), progress);
        ASSERT_EQ(chunked.kind, ExportOutcome::Kind::completed) << chunked.error;
        // Only the chunks' own frames count, so progress rises to the end and never goes back.
        ASSERT_FALSE(progress.empty());
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_GE(progress.front(), 0.0);
        EXPECT_DOUBLE_EQ(progress.back(), 1.0);

        const auto one = probeVideo(dir.filePath("single-movie.mp4"));
        const auto four = probeVideo(dir.filePath("chunked-movie.mp4"));
        EXPECT_EQ(four.frames, 180);
        EXPECT_EQ(four.frames, one.frames);
        EXPECT_DOUBLE_EQ(four.duration, one.duration);
        EXPECT_EQ(four.codecName, one.codecName);
        EXPECT_EQ(four.codecTag, one.codecTag);
        EXPECT_EQ(four.width, one.width);
        // The join copies the stream's parameters from the chunk's header alone, without decoding.
        EXPECT_EQ(four.frameRate, one.frameRate);
        EXPECT_EQ(four.sampleAspectRatio, one.sampleAspectRatio);
        EXPECT_EQ(four.colorRange, "pc");
        EXPECT_EQ(topLevelBoxes(dir.filePath("chunked-movie.mp4")).filter("moov").size(), 1);
        EXPECT_TRUE(four.indexFirst);
        expectContinuousTimestamps(dir.filePath("chunked-movie.mp4"), 180);

        const ChunkPlanInput input{180,
                                   MediaTime(1, 30),
                                   c.chunking.cores,
                                   {640, 480},
                                   4,
                                   c.chunking.minimumChunkSeconds,
                                   c.chunking.maximumChunks,
                                   c.chunking.preRollFrames,
                                   c.chunking.postRollFrames};
        const std::vector<ExportChunk> chunks = planExportChunks(input).chunks;
        ASSERT_EQ(chunks.size(), 4u);
        // Each chunk starts with a key frame and has one every interval from there; the one-chunk movie
        // every interval from its start.
        const auto chunkedPackets = probePackets(dir.filePath("chunked-movie.mp4"));
        const auto singlePackets = probePackets(dir.filePath("single-movie.mp4"));
        for (const ExportChunk& chunk : chunks) {
            for (std::int64_t frame = chunk.firstFrame; frame < chunk.firstFrame + chunk.frameCount;
                 frame += keyFrameInterval) {
                EXPECT_TRUE(isKeyAt(chunkedPackets, double(frame) / 30.0)) << frame;
            }
        }
        for (int frame = 0; frame < 180; frame += keyFrameInterval) {
            EXPECT_TRUE(isKeyAt(singlePackets, frame / 30.0)) << frame;
        }
        // The front tile is a quarter of the output either way. Every picture once, in order: no pre-
        // or post-roll picture of a chunk made it into the movie.
        const auto codes = frameCodes(file("chunked-movie.mp4"), four.width / 2, four.height / 2);
        EXPECT_EQ(codes, frameCodes(file("single-movie.mp4"), one.width / 2, one.height / 2));
        ASSERT_EQ(codes.size(), 180u);
        EXPECT_EQ(codes.front(), 0);
        EXPECT_EQ(movieFiles(), QStringList({"chunked-movie.mp4", "single-movie.mp4"})); // no chunk left
        QFile::remove(dir.filePath("single-movie.mp4"));
        QFile::remove(dir.filePath("chunked-movie.mp4"));
    }
}

// The overlay draws on each composited picture before it is encoded, in every chunk (and again on the
// pictures a chunk encodes as its pre- and post-roll).
TEST_F(ChunkedExportTest, OverlayDrawsOnEveryPictureOfEveryChunk) {
    ExportSession session(composition, "1280x960");
    std::mutex mutex;
    std::vector<std::int64_t> times;
    std::atomic<int> canvasWidth = 0;
    session.setFrameOverlay([&](const OutputFrameMoment& moment, AVFrame& canvas) {
        {
            std::lock_guard lock(mutex);
            times.push_back(moment.outputTime.convertScale(30).value);
        }
        canvasWidth = canvas.width;
        for (int y = 0; y < 32; ++y) {
            std::fill_n(canvas.data[0] + y * canvas.linesize[0] + 600, 32, std::uint8_t(255));
        }
        return true;
    });
    ASSERT_EQ(exportWith(session, fourChunks(), file("movie.mp4")), ExportSessionStatus::completed)
        << session.error();
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    std::vector<std::int64_t> expected(180);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(times, expected);

    const Asset asset = Asset::open(file("movie.mp4"));
    AssetReader reader(asset, asset.videoTracks().front().trackID);
    reader.setTimeRange({MediaTime(100, 30), MediaTime(1, 30)});
    ASSERT_TRUE(reader.startReading());
    const std::optional<DecodedFrame> frame = reader.copyNextFrame();
    ASSERT_TRUE(frame && frame->picture);
    // The canvas is drawn at the output size, so the square is where the overlay put it.
    EXPECT_EQ(canvasWidth, 1280);
    EXPECT_GT(frame->picture->data[0][20 * frame->picture->linesize[0] + 615], 240);
}

// An export killed half-way leaves its temporary and chunk movies behind; the next export to the same
// destination removes them.
TEST_F(ChunkedExportTest, NextExportRemovesTheFilesOfAKilledOne) {
    for (const char* name : {".movie.mp4.0123456789ab.part", ".movie.mp4.0123456789ab.part.chunk2"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ExportSession session(composition, "1280x960");
    ASSERT_EQ(exportWith(session, oneChunk(), file("movie.mp4")), ExportSessionStatus::completed)
        << session.error();
    EXPECT_EQ(movieFiles(), QStringList({"movie.mp4"}));
}

TEST_F(ChunkedExportTest, CancelStopsEveryChunkAndLeavesNoFile) {
    ExportSession session(composition, "1280x960");
    std::atomic<int> drawnAfterCancel = 0;
    std::atomic<bool> cancelled = false;
    session.setFrameOverlay([&](const OutputFrameMoment& moment, AVFrame&) {
        if (cancelled) {
            ++drawnAfterCancel;
        } else if (moment.outputTime >= MediaTime(2, 1)) { // while every chunk runs
            cancelled = true;
            session.cancelExport();
        }
        return true;
    });
    EXPECT_EQ(exportWith(session, fourChunks(), file("movie.mp4")), ExportSessionStatus::cancelled);
    EXPECT_LT(drawnAfterCancel, 4 * 8); // each chunk stops within a few pictures
    EXPECT_TRUE(movieFiles().isEmpty()) << movieFiles().join(", ").toStdString();
}

TEST_F(ChunkedExportTest, OneChunkFailingFailsTheExportCleanly) {
    ExportSession session(composition, "1280x960");
    session.setFrameOverlay([](const OutputFrameMoment& moment, AVFrame&) {
        return moment.outputTime < MediaTime(5, 1);
    }); // from 5 s on: the last chunks
    EXPECT_EQ(exportWith(session, fourChunks(), file("movie.mp4")), ExportSessionStatus::failed);
    EXPECT_NE(session.error().find("Could not draw over the picture at 5"), std::string::npos)
        << session.error();
    EXPECT_TRUE(movieFiles().isEmpty()) << movieFiles().join(", ").toStdString();
}

} // namespace
} // namespace camdeck::media
