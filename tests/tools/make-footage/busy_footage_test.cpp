// SPDX-License-Identifier: GPL-3.0-or-later
// Busy footage: as costly as the car's (its bit rate, pictures that change everywhere in every frame),
// while every frame still carries a readable frame code, also scaled down and in limited range.

#include "OutsideReader.h"
#include "make-footage/BusyPicture.h"
#include "make-footage/CameraFile.h"
#include "make-footage/FrameCode.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck::footage {
namespace {

// Writes short busy camera files in both codecs and lets ffprobe and ffmpeg judge them. The target
// bit rate comes from carBitRate, whose own values are fixed first; the files are then held to
// that rate, to a readable code in each frame and to real change between frames. Decoding is done
// twice, at full size and at a quarter of the width in limited range.
TEST(BusyFootage, CarBitRateScalesWithPixelsPerSecondExceptTheNewerCarsSizes) {
    EXPECT_EQ(carBitRate(1280, 960, 36), 4'500'000);
    // A quarter of the pixels gives a quarter of the rate: 4,500,000 / 4 = 1,125,000.
    EXPECT_EQ(carBitRate(640, 480, 36), 1'125'000);
    // Scaling by pixels would give almost 20 million here; this size has a rate of its own.
    EXPECT_EQ(carBitRate(2896, 1876, 36), 9'000'000);
    EXPECT_EQ(carBitRate(1448, 938, 36), 4'000'000);
    EXPECT_EQ(carBitRate(1448, 938, 18), 2'000'000);
}

struct BusyCase {
    VideoCodec codec;
    const char* name;
};

class BusyFootageCodec : public ::testing::TestWithParam<BusyCase> {};

TEST_P(BusyFootageCodec, HasTheCarsBitRateMovesEverywhereAndKeepsItsFrameCodes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("busy.mp4");
    CameraFileRecipe recipe;
    recipe.width = 320;
    recipe.height = 240;
    recipe.durationSeconds = 3.0;
    // Starting at 500 tells a frame's code apart from its position in the file.
    recipe.firstFrameIndex = 500;
    recipe.codec = GetParam().codec;
    recipe.busy = true;
    const CameraFileResult result = writeCameraFile(path, recipe);
    ASSERT_TRUE(result.ok) << result.error.toStdString();

    const testing::Probe probed = testing::probe(path);
    ASSERT_TRUE(probed.ok);
    const double bitRate = probed.format.value("bit_rate").toString().toDouble();
    const double target = double(carBitRate(320, 240, 36));
    // The encoder need not hit the target exactly, so 30% below to 40% above is accepted.
    EXPECT_GT(bitRate, 0.7 * target);
    EXPECT_LT(bitRate, 1.4 * target);

    for (const testing::DecodeOptions options :
         {testing::DecodeOptions{320, 240, false, false}, testing::DecodeOptions{80, 60, true, false}}) {
        const auto frames = testing::decodeFrames(path, options);
        // 3 s at 36 frames a second.
        ASSERT_EQ(frames.size(), 108u);
        for (int i = 0; i < 108; ++i) {
            const auto* luma = reinterpret_cast<const std::uint8_t*>(frames[i].constData());
            EXPECT_EQ(decodeFrameIndex(luma, options.width, options.height, options.width), 500 + i)
                << "frame " << i << " at " << options.width << " wide";
        }
        // The comparison below uses offsets for rows of 320 pixels, so the small pictures skip it.
        if (options.width != 320)
            continue;
        // Neighbouring frames of one second differ above the code (flat footage repeats them).
        const int codeTop = frameCodeRect(320, 240).top();
        // Counts differing pixels between frames 10 and 11, both within the first second; more
        // than half must change.
        int changed = 0;
        for (int p = 0; p < codeTop * 320; ++p)
            changed += frames[10][p] != frames[11][p];
        EXPECT_GT(changed, codeTop * 320 / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, BusyFootageCodec,
                         ::testing::Values(BusyCase{VideoCodec::h264, "h264"},
                                           BusyCase{VideoCodec::hevc, "hevc"}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace camdeck::footage
