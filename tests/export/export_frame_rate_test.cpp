// SPDX-License-Identifier: GPL-3.0-or-later
// "As recorded" exports: every picture of the reference camera once, at its own time, the other cameras
// showing their picture of that moment; timelapses step evenly through the footage.
#include "ExportedPictures.h"
#include "FootageFixture.h"
#include "export/ExportComposition.h"
#include "export/ExportFrameRate.h"
#include "make-footage/FrameCode.h"
#include "media/AssetReader.h"
#include "media/ExportSession.h"

#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using media::CoveredTimes;

TEST(RecordedFrameTimes, ReferenceFirstThenTheNextCameraThenThirtyASecond) {
    // Front covers [0, 1000) with uneven frames; the back camera covers [800, 2000) and fills in from
    // the front's end, starting a frame where the front stops; nothing covers [2000, 2700).
    const std::vector<std::vector<CoveredTimes>> cameras{
        {{0, 1000, {0, 277, 555, 833}}},
        {{800, 2000, {800, 1133, 1466, 1800}}},
    };
    EXPECT_EQ(media::recordedFrameTimes(cameras, 2700, 333),
              (std::vector<std::int64_t>{0, 277, 555, 833, 1000, 1133, 1466, 1800, 2000, 2333, 2666}));
    // A reference that starts late (a shorter file, right-aligned in its minute) gets a frame at zero.
    EXPECT_EQ(media::recordedFrameTimes({{{100, 400, {100, 377}}}}, 400, 1000),
              (std::vector<std::int64_t>{0, 100, 377}));
}

TEST(FrameSchedule, RecordedAtSpeedKeepsEveryNthFrameAndRunsNTimesFaster) {
    const media::FrameSchedule schedule =
        media::FrameSchedule::recorded(10000, {0, 277, 555, 833, 1111, 1388, 1666}, 1944, 3);
    ASSERT_EQ(schedule.count(), 3);
    EXPECT_EQ(schedule.sourceTime(1), media::MediaTime(833, 10000));
    EXPECT_EQ(schedule.outputTime(1), media::MediaTime(277, 10000));
    EXPECT_EQ(schedule.outputTime(3), media::MediaTime(648, 10000)); // the end, 1944 / 3
    const media::FrameSchedule uniform =
        media::FrameSchedule::uniform(media::MediaTime(1, 30), media::MediaTime(10, 1), 10);
    EXPECT_EQ(uniform.count(), 30);
    EXPECT_EQ(uniform.sourceTime(7), media::MediaTime(70, 30));
    EXPECT_EQ(uniform.outputTime(7), media::MediaTime(7, 30));
}

struct SpeedCase {
    int speed;
    media::ExportChunking chunking;
};

class RecordedExportTest : public ::testing::Test {
protected:
    // Two minutes of an event: front, left and right repeaters as the car records (uneven 36 a second,
    // frame codes running on across the minutes), the back camera at an even 30 a second.
    void makeEvent() {
        const QString folder = dir_.path() + "/2024-05-01_12-34-56";
        QDir().mkpath(folder);
        for (int minute = 0; minute < 2; ++minute) {
            const QString stamp = testing::stampAt(testing::stampTime("2024-05-01_12-34-56"), minute);
            for (const QString& camera : testing::fourCameras) {
                footage::CameraFileRecipe recipe = camera == "back" ? back_ : car_;
                recipe.cameraName = camera;
                recipe.firstFrameIndex = minute * footage::frameCountOf(recipe);
                const auto result =
                    footage::writeCameraFile(folder + "/" + stamp + "-" + camera + ".mp4", recipe);
                ASSERT_TRUE(result.ok) << result.error.toStdString();
            }
        }
        state_.currentRow = std::make_shared<TableRow>(false, folder, QString(), QDateTime(), false,
                                                       QString(), QString("Saved Clips"), nullptr);
    }

    // Exports at 1280 x 960 (tiles of 640 x 480) and reads each output frame's four tile codes, in the
    // order front, back, right, left (the grid's top left, top right, bottom left, bottom right).
    std::vector<std::array<std::int64_t, 4>> exportCodes(double& duration,
                                                         media::ExportChunking chunking = {}) {
        std::optional<ExportMovie> movie = ExportComposer(state_).buildExportComposition(Camera::all);
        EXPECT_TRUE(movie);
        if (!movie)
            return {};
        const std::string out = dir_.filePath("movie.mp4").toStdString();
        std::vector<std::array<std::int64_t, 4>> codes;
        testing::exportAndReadPictures(std::move(*movie), out, chunking, {}, [&](const AVFrame& p) {
            auto tile = [&](int x, int y) {
                return footage::decodeFrameIndex(p.data[0] + y * p.linesize[0] + x, 640, 480, p.linesize[0]);
            };
            codes.push_back({tile(0, 0), tile(640, 0), tile(0, 480), tile(640, 480)});
        });
        duration = testing::probe(QString::fromStdString(out)).duration;
        return codes;
    }

    footage::CameraFileRecipe car_ = [] {
        footage::CameraFileRecipe recipe;
        recipe.width = 160;
        recipe.height = 120;
        recipe.durationSeconds = 1.5;
        recipe.encoderThreads = 1;
        return recipe;
    }();
    footage::CameraFileRecipe back_ = [this] {
        footage::CameraFileRecipe recipe = car_;
        recipe.framesPerSecond = 30;
        recipe.unevenDurations = false;
        return recipe;
    }();
    QTemporaryDir dir_;
    ExportVideoState state_;
};

TEST_F(RecordedExportTest, EverySourceFrameOnceInOrderInEveryTileForTheWholeLength) {
    makeEvent();
    state_.frameRate = ExportFrameRate::source;
    // One pipeline, and three chunks joined (their joins between the car's uneven frame times); a
    // timelapse of every tenth frame, across keyframe runs and minutes, in three chunks: its last
    // frame is shorter than the one before, which the joined movie's length must keep.
    for (const SpeedCase& c :
         {SpeedCase{1, {}}, SpeedCase{1, {6, 0.5, 3, 30, 12, 4}}, SpeedCase{10, {6, 0.05, 3, 3, 2, 1}}}) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << ", chunks " << c.chunking.maximumChunks);
        state_.speed = c.speed;
        double duration = 0;
        const auto codes = exportCodes(duration, c.chunking);
        const int perMinute = footage::frameCountOf(car_);
        ASSERT_EQ(codes.size(), std::size_t((2 * perMinute + c.speed - 1) / c.speed));
        for (int n = 0; n < int(codes.size()); ++n) {
            const int shown = n * c.speed;
            const int minute = shown / perMinute;
            const std::int64_t ticks = footage::framePts(car_, shown % perMinute);
            EXPECT_EQ(codes[n][0], shown) << "front, output frame " << n;
            EXPECT_EQ(codes[n][2], shown) << "right, output frame " << n;
            EXPECT_EQ(codes[n][3], shown) << "left, output frame " << n;
            EXPECT_EQ(codes[n][1],
                      minute * footage::frameCountOf(back_) + footage::frameShownAt(back_, ticks))
                << "back, output frame " << n;
        }
        EXPECT_NEAR(duration, 2 * 1.5 / c.speed, 0.001);
    }
}

TEST_F(RecordedExportTest, ThirtyASecondAndTimelapseShowTheFrameOnScreenAtEachSampledMoment) {
    makeEvent();
    // Speed 10 steps a third of a second, across keyframe runs, minutes and chunk joins whose
    // pre-roll starts in an earlier run.
    for (const auto& [speed, chunking] :
         {SpeedCase{1, {}}, SpeedCase{4, {}}, SpeedCase{10, {12, 0.05, 4, 3, 2, 1}}}) {
        state_.frameRate = ExportFrameRate::thirty;
        state_.speed = speed;
        double duration = 0;
        const auto codes = exportCodes(duration, chunking);
        // Every sampled moment that starts before the footage ends.
        ASSERT_EQ(codes.size(), std::size_t((90 + speed - 1) / speed)) << "speed " << speed;
        // Sampled moment n * speed / 30 s shows the frame due then by its nominal rate, even where the
        // file's 1/10000 s ticks put that frame's start a fraction of a tick later (2/30 s is stored as
        // 667 ticks): the 30 a second back camera shows each of its frames once, in order.
        for (int n = 0; n < int(codes.size()); ++n) {
            const std::int64_t moment = std::int64_t(n) * speed;
            EXPECT_EQ(codes[n][0], moment * 36 / 30) << "speed " << speed << ", output frame " << n;
            EXPECT_EQ(codes[n][1], moment) << "back, speed " << speed << ", output frame " << n;
        }
        EXPECT_NEAR(duration, double(codes.size()) / 30, 0.001) << "speed " << speed;
    }
}

} // namespace
} // namespace camdeck
