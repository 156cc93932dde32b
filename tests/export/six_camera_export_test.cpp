// SPDX-License-Identifier: GPL-3.0-or-later
// Six-camera exports: the 3 x 2 canvas with the presets' sizes on it, a pillar camera alone, and
// damaged files that leave their tile black and are named, while the export still succeeds.
#include "FootageFixture.h"
#include "export/ExportComposition.h"
#include "media/ExportPreset.h"
#include "media/ExportSession.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <set>

namespace camdeck {
namespace {

using media::ExportPreset;
using media::VideoCodec;

const QStringList sixCameras = testing::fourCameras + QStringList{"left_pillar", "right_pillar"};

class SixCameraExportTest : public ::testing::Test {
protected:
    QString makeSixCameraEvent() {
        const QString folder = testing::makeEvent(dir_.path(), "2024-05-01_12-34-56", 1, sixCameras, 1.0);
        state_.currentRow = std::make_shared<TableRow>(false, folder, QString(), QDateTime(), false,
                                                       QString(), QString("Saved Clips"), nullptr);
        return folder;
    }

    QTemporaryDir dir_;
    ExportVideoState state_;
};

TEST_F(SixCameraExportTest, SixCamerasFillTheThreeByTwoCanvas) {
    makeSixCameraEvent();
    const std::optional<ExportMovie> movie = ExportComposer(state_).buildExportComposition(Camera::all);
    ASSERT_TRUE(movie);
    EXPECT_TRUE(state_.hasPillarVideo);
    EXPECT_EQ(movie->videoComposition.renderSize, (media::VideoSize{3840, 1920}));
    const auto& layers = movie->videoComposition.instructions.at(0).layerInstructions;
    ASSERT_EQ(layers.size(), 6u);
    // 160 x 120 pictures are 4:3: each fills its 1280 x 960 tile exactly.
    std::set<std::pair<int, int>> origins;
    for (const auto& layer : layers) {
        EXPECT_DOUBLE_EQ(layer.transform.a, 8.0);
        origins.insert({int(layer.transform.tx), int(layer.transform.ty)});
    }
    EXPECT_EQ(origins, (std::set<std::pair<int, int>>{
                           {0, 0}, {1280, 0}, {2560, 0}, {0, 960}, {1280, 960}, {2560, 960}}));
}

TEST_F(SixCameraExportTest, APillarCameraAloneIsEnlargedOnTheClassicCanvas) {
    makeSixCameraEvent();
    const std::optional<ExportMovie> movie =
        ExportComposer(state_).buildExportComposition(Camera::rightPillar);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoComposition.renderSize, (media::VideoSize{2560, 1920}));
    ASSERT_EQ(movie->composition->tracks().size(), 1u);
    EXPECT_TRUE(QString::fromStdString(movie->composition->tracks().front().segments().back().sourcePath)
                    .endsWith("-right_pillar.mp4"));
    const auto& layers = movie->videoComposition.instructions.at(0).layerInstructions;
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_DOUBLE_EQ(layers[0].transform.a, 16.0); // 160 x 120 fitted to 2560 x 1920
}

TEST(ExportPresetOnCanvas, EachPresetKeepsItsHeightOnTheWideCanvasAtTheLevelItsSizeNeeds) {
    const struct {
        const char* name;
        int width, height, level;
    } wide[] = {{"2560x1920", 3840, 1920, 51},
                {"1920x1440", 2880, 1440, 50},
                {"1280x960", 1920, 960, 40},
                {"hevc-2560x1920", 3840, 1920, 50}};
    for (const auto& c : wide) {
        const ExportPreset preset = media::presetForCanvas(*media::exportPresetNamed(c.name), 3840, 1920, 30);
        EXPECT_EQ(preset.width, c.width) << c.name;
        EXPECT_EQ(preset.height, c.height) << c.name;
        EXPECT_EQ(preset.level, c.level) << c.name;
    }
    // The classic canvas keeps the presets' own sizes.
    const ExportPreset classic =
        media::presetForCanvas(*media::exportPresetNamed("2560x1920"), 2560, 1920, 30);
    EXPECT_EQ(classic.width, 2560);
    EXPECT_EQ(classic.level, 50);
    EXPECT_EQ(media::encoderLevel(VideoCodec::h264, 1280, 960, 30), 32);
    EXPECT_EQ(media::encoderLevel(VideoCodec::h264, 16000, 16000, 30), 0);
}

// Each kind of damage the car leaves: an empty file, one cut off before its index, and garbage. The
// movie is still made, the damaged files are named, and each keeps its tile with a damaged stretch over
// its minute (none of them has a picture in this one-minute event).
TEST_F(SixCameraExportTest, DamagedFilesAreNamedGetTheirCardAndTheExportSucceeds) {
    const QString folder = makeSixCameraEvent();
    const QString stamp = folder + "/2024-05-01_12-34-56";
    ASSERT_TRUE(QFile::resize(stamp + "-back.mp4", 0));
    ASSERT_TRUE(QFile::resize(stamp + "-left_pillar.mp4", 600)); // cut off: no index
    {
        QFile garbage(stamp + "-right_pillar.mp4");
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write(QByteArray(8192, '\x5a'));
    }
    std::optional<ExportMovie> movie = ExportComposer(state_).buildExportComposition(Camera::all);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->composition->tracks().size(), 6u);
    EXPECT_EQ(movie->damagedFiles.size(), 3u);
    for (const ExportDamagedFile& damaged : movie->damagedFiles)
        EXPECT_EQ(damaged.range.end(), movie->composition->duration()) << damaged.fileName.toStdString();
    EXPECT_EQ(movie->videoComposition.renderSize, (media::VideoSize{3840, 1920}));
    std::vector<QString> names;
    for (const QString& file : state_.unreadableFiles)
        names.push_back(QFileInfo(file).fileName());
    std::ranges::sort(names);
    EXPECT_EQ(names,
              (std::vector<QString>{"2024-05-01_12-34-56-back.mp4", "2024-05-01_12-34-56-left_pillar.mp4",
                                    "2024-05-01_12-34-56-right_pillar.mp4"}));
    const QString warning = unreadableFilesWarning(state_.unreadableFiles);
    EXPECT_TRUE(warning.contains("2024-05-01_12-34-56-right_pillar.mp4"));
    EXPECT_TRUE(unreadableFilesWarning({}).isEmpty());

    // The export itself runs to a movie of the wide canvas at the preset's height.
    media::ExportSession session(std::move(*movie->composition), "1280x960");
    session.setVideoComposition(movie->videoComposition);
    const QString out = dir_.path() + "/six.mp4";
    session.setOutputPath(out.toStdString());
    std::atomic<bool> done{false};
    session.exportAsynchronously([&done] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 120000));
    EXPECT_EQ(session.status(), media::ExportSessionStatus::completed) << session.error();
    const testing::ProbedVideo probed = testing::probe(out);
    EXPECT_EQ(probed.width, 1920);
    EXPECT_EQ(probed.height, 960);
}

} // namespace
} // namespace camdeck
