// SPDX-License-Identifier: GPL-3.0-or-later
// Camera files must look like the car's to an outside reader.

#include "OutsideReader.h"
#include "make-footage/CameraFile.h"
#include "make-footage/FrameCode.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace camdeck::footage {
namespace {

// Writes small camera files and checks them from both sides: ffprobe and ffmpeg report how a file
// looks to others, and the recipe functions are asked directly for frame times and pictures. The
// tests start from smallRecipe, a 160 x 120 recipe of a given length, and change what they need.
// The frame codes link the two sides, since a decoded picture tells which frame it was. The last
// tests cover files that cannot be written and files that are cut short.
CameraFileRecipe smallRecipe(double seconds) {
    CameraFileRecipe recipe;
    recipe.width = 160;
    recipe.height = 120;
    recipe.durationSeconds = seconds;
    recipe.startTime = QDateTime(QDate(2021, 5, 1), QTime(12, 34, 56));
    return recipe;
}

struct CodecCase {
    VideoCodec codec;
    const char* codecName;
    const char* tag;
    const char* profile;
    bool unevenDurations; // B-frames hide the unevenness from ffprobe's packet list
};

class CameraFileCodec : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CameraFileCodec, LooksLikeTheCarsFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("2021-05-01_12-34-56-front.mp4");
    CameraFileRecipe recipe = smallRecipe(2.0);
    recipe.codec = GetParam().codec;
    const CameraFileResult result = writeCameraFile(path, recipe);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // 2 s at 36 frames a second.
    EXPECT_EQ(result.frameCount, 72);

    const testing::Probe probed = testing::probe(path);
    ASSERT_TRUE(probed.ok);
    const QJsonObject& stream = probed.stream;
    EXPECT_EQ(stream.value("codec_name").toString(), GetParam().codecName);
    EXPECT_EQ(stream.value("codec_tag_string").toString(), GetParam().tag);
    EXPECT_EQ(stream.value("profile").toString(), GetParam().profile);
    EXPECT_EQ(stream.value("pix_fmt").toString(), "yuvj420p");
    EXPECT_EQ(stream.value("color_range").toString(), "pc");
    EXPECT_EQ(stream.value("time_base").toString(), "1/10000");
    EXPECT_EQ(stream.value("width").toInt(), 160);
    EXPECT_EQ(stream.value("height").toInt(), 120);
    EXPECT_EQ(stream.value("nb_frames").toString(), "72");
    EXPECT_NEAR(stream.value("duration").toString().toDouble(), 2.0, 0.001);
    // The same 2 s in ticks of 1/10000 s.
    EXPECT_EQ(result.durationTicks, 20000);

    // About 36 frames a second, but not evenly spaced, and every frame has a duration.
    ASSERT_EQ(probed.packetDurations.size(), 72u);
    // The set drops repeats and sorts, so its size shows whether durations vary and its ends are
    // the shortest and longest.
    const std::set<std::int64_t> durations(probed.packetDurations.begin(), probed.packetDurations.end());
    if (GetParam().unevenDurations) {
        EXPECT_GT(durations.size(), 1u);
    }
    // An even 36 frames a second would need 10000 / 36 = 277.8 ticks, so the whole-number
    // durations must lie close around that.
    EXPECT_GE(*durations.begin(), 276);
    EXPECT_LE(*durations.rbegin(), 280);

    // Every frame, in order, carries its own index.
    const auto frames = testing::decodeFrames(path, {160, 120, false, false});
    ASSERT_EQ(frames.size(), 72u);
    for (int i = 0; i < 72; ++i)
        EXPECT_EQ(
            decodeFrameIndex(reinterpret_cast<const std::uint8_t*>(frames[i].constData()), 160, 120, 160), i);
}

INSTANTIATE_TEST_SUITE_P(Codecs, CameraFileCodec,
                         ::testing::Values(CodecCase{VideoCodec::h264, "h264", "avc1", "High", true},
                                           CodecCase{VideoCodec::hevc, "hevc", "hvc1", "Main", false}),
                         [](const auto& tested) { return std::string(tested.param.codecName); });

TEST(CameraFile, FramePtsAreEvenWhenAskedAndAlwaysIncreasing) {
    CameraFileRecipe recipe = smallRecipe(60.0);
    // Runs up to and including the frame count: the time of the frame after the last is the end of
    // the file, 60 s or 600000 ticks.
    for (int i = 1; i <= frameCountOf(recipe); ++i)
        ASSERT_GT(framePts(recipe, i), framePts(recipe, i - 1));
    EXPECT_EQ(frameCountOf(recipe), 2160);
    EXPECT_EQ(framePts(recipe, 2160), 600000);
    // The frame on screen at a time: the last one whose time has come.
    EXPECT_EQ(frameShownAt(recipe, -5), 0);
    // A frame is shown from its own time until one tick before the next one's. Times outside the
    // file are clamped, before the start to frame 0 and past the end to 2159, the last of 2160.
    EXPECT_EQ(frameShownAt(recipe, framePts(recipe, 100)), 100);
    EXPECT_EQ(frameShownAt(recipe, framePts(recipe, 101) - 1), 100);
    EXPECT_EQ(frameShownAt(recipe, 10 * 600000), 2159);
    recipe.unevenDurations = false;
    // With even spacing a frame lasts exactly 10000 / 25 = 400 ticks.
    recipe.framesPerSecond = 25;
    EXPECT_EQ(framePts(recipe, 1), 400);
    EXPECT_EQ(framePts(recipe, 2), 800);
    // A frame count set in the recipe wins over the length, which would give 60 x 25 = 1500.
    recipe.frameCount = 10;
    EXPECT_EQ(frameCountOf(recipe), 10);
}

TEST(CameraFile, RenderedFrameShowsTheCameraAndCarriesTheCode) {
    CameraFileRecipe recipe = smallRecipe(1.0);
    recipe.width = 320;
    recipe.height = 240;
    recipe.firstFrameIndex = 100;
    const QImage frame = renderFrame(recipe, 7);
    EXPECT_EQ(frame.size(), QSize(320, 240));
    // The code holds the first index plus the frame's place: 100 + 7.
    EXPECT_EQ(decodeFrameIndex(frame), 107);
    // The text is drawn: the upper part is not one flat colour.
    const QImage top = frame.copy(0, 0, 320, 140);
    std::set<QRgb> colours;
    // Every second pixel in both directions is enough to find the colours.
    for (int y = 0; y < top.height(); y += 2)
        for (int x = 0; x < top.width(); x += 2)
            colours.insert(top.pixel(x, y));
    EXPECT_GT(colours.size(), 2u);
    // Each camera has a colour of its own.
    CameraFileRecipe left = recipe;
    left.cameraName = "left_repeater";
    // A pixel near the corner is compared, where the camera's background colour shows.
    EXPECT_NE(renderFrame(left, 0).pixel(2, 2), frame.pixel(2, 2));
}

TEST(CameraFile, RefusesSizesTheEncoderCannotTakeAndLeavesNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("odd.mp4");
    CameraFileRecipe recipe = smallRecipe(1.0);
    // The encoder's pictures store colour at half the width, so an odd width cannot be halved
    // evenly.
    recipe.width = 161;
    const CameraFileResult result = writeCameraFile(path, recipe);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    // A refusal must not leave a partly written file, which could pass for footage.
    EXPECT_FALSE(QFile::exists(path));

    // A folder that does not exist is reported as a failure as well.
    EXPECT_FALSE(writeCameraFile(dir.filePath("no-such-folder/front.mp4"), smallRecipe(1.0)).ok);
}

TEST(CameraFile, CutOffFileHasNoIndex) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.mp4");
    ASSERT_TRUE(writeCameraFile(path, smallRecipe(1.0)).ok);
    const qint64 fullSize = QFileInfo(path).size();
    ASSERT_TRUE(cutOffFile(path, 0.6));
    // The new size is rounded down to whole bytes: 60% of 10001 is 6000.6, which leaves 6000.
    EXPECT_EQ(QFileInfo(path).size(), qint64(fullSize * 0.6));
    // The remaining part lacks the index a reader needs, so ffprobe must fail on it although the
    // data before the cut is unchanged.
    EXPECT_FALSE(testing::probe(path).ok);
    EXPECT_FALSE(cutOffFile(dir.filePath("absent.mp4")));
}

} // namespace
} // namespace camdeck::footage
