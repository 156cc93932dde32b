// SPDX-License-Identifier: GPL-3.0-or-later
#include "FootageFixture.h"
#include "export/ExportComposition.h"
#include "export/ExportLayout.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

using media::MediaTime;

class ExportCompositionTest : public ::testing::Test {
protected:
    // An event whose minute 0 has a 2.0 s front and a 1.5 s left file, and minute 1 1.0 s of both.
    QString makeUnevenEvent(int width = 160, int height = 120) {
        const QString folder = dir_.path() + "/2021-05-01_12-34-56";
        QDir().mkpath(folder);
        testing::writeCamera(folder + "/2021-05-01_12-34-56-front.mp4", 2.0, width, height);
        testing::writeCamera(folder + "/2021-05-01_12-34-56-left_repeater.mp4", 1.5, width, height);
        testing::writeCamera(folder + "/2021-05-01_12-35-56-front.mp4", 1.0, width, height);
        testing::writeCamera(folder + "/2021-05-01_12-35-56-left_repeater.mp4", 1.0, width, height);
        state_.currentRow = std::make_shared<TableRow>(false, folder, QString(), QDateTime(), false,
                                                       QString(), QString("Saved Clips"), nullptr);
        return folder;
    }
    const media::CompositionTrack& trackOf(const ExportMovie& movie, Camera camera) const {
        for (const media::CompositionTrack& track : movie.composition->tracks()) {
            if (QString::fromStdString(track.segments().back().sourcePath).endsWith(cameraSuffix(camera))) {
                return track;
            }
        }
        throw std::runtime_error("no track");
    }
    const media::VideoCompositionLayerInstruction* layerOf(const ExportMovie& movie, Camera camera) const {
        const int id = trackOf(movie, camera).trackID();
        for (const auto& layer : movie.videoComposition.instructions.at(0).layerInstructions) {
            if (layer.trackID == id) {
                return &layer;
            }
        }
        return nullptr;
    }

    QTemporaryDir dir_;
    ExportVideoState state_;
};

TEST_F(ExportCompositionTest, TheWholeVideoIsTheMinuteSlotsWithShorterFilesEndingWithTheirSlot) {
    makeUnevenEvent();
    ExportComposer composer(state_);
    const std::optional<ExportMovie> movie = composer.buildExportComposition(Camera::all);
    ASSERT_TRUE(movie);
    // Slots of 2.0 s and 1.0 s; the right and back tracks got nothing and are gone.
    EXPECT_EQ(movie->composition->tracks().size(), 2u);
    EXPECT_EQ(movie->composition->duration(), MediaTime::fromSeconds(3.0, 10000));
    const auto& instruction = movie->videoComposition.instructions.at(0);
    EXPECT_EQ(instruction.timeRange.duration, MediaTime::fromSeconds(3.0, 10000));
    EXPECT_EQ(instruction.backgroundColor, (media::RgbaColor{0, 0, 0, 1}));
    EXPECT_EQ(movie->videoComposition.renderSize, exportRenderSize);
    EXPECT_EQ(movie->videoComposition.frameDuration, MediaTime(1, 30));

    const auto& left = trackOf(*movie, Camera::left).segments();
    std::vector<MediaTime> leftStarts;
    for (const auto& segment : left) {
        if (!segment.isEmpty()) {
            leftStarts.push_back(segment.targetRange.start);
        }
    }
    ASSERT_EQ(leftStarts.size(), 2u);
    EXPECT_EQ(leftStarts[0], MediaTime::fromSeconds(0.5, 10000)); // 0.5 s after the front, ending with it
    EXPECT_EQ(leftStarts[1], MediaTime::fromSeconds(2.0, 10000));
    EXPECT_EQ(trackOf(*movie, Camera::front).timeRange().end(),
              trackOf(*movie, Camera::left).timeRange().end());
    EXPECT_EQ(state_.defaultTimescale, 10000);
}

// The car lost power before minute 0's front index was written: the frames it holds are exported, read
// with the parameter sets of minute 1's front file.
TEST_F(ExportCompositionTest, AFileCutOffBeforeItsIndexIsExportedAsFarAsItGoes) {
    const QString folder = makeUnevenEvent();
    const std::string cut = (folder + "/2021-05-01_12-34-56-front.mp4").toStdString();
    ASSERT_TRUE(footage::cutOffFile(QString::fromStdString(cut)));
    const std::optional<ExportMovie> movie = ExportComposer(state_).buildExportComposition(Camera::all);
    ASSERT_TRUE(movie);
    EXPECT_TRUE(state_.unreadableFiles.empty());
    const auto& segments = trackOf(*movie, Camera::front).segments();
    const auto found = std::find_if(segments.begin(), segments.end(),
                                    [&](const media::CompositionSegment& s) { return s.sourcePath == cut; });
    ASSERT_NE(found, segments.end());
    EXPECT_EQ(found->parameterSetSource, (folder + "/2021-05-01_12-35-56-front.mp4").toStdString());
    EXPECT_GT(found->sourceRange.duration.seconds(), 0.5);
    EXPECT_LT(found->sourceRange.duration.seconds(), 2.0);
}

TEST_F(ExportCompositionTest, SelectionRangesAreJoinedBackToBack) {
    makeUnevenEvent();
    state_.selectedRanges = {{0.5, 1.0}, {2.2, 2.7}};
    state_.scrubberDuration = MediaTime(30000, 10000);
    ExportComposer composer(state_);
    const std::optional<ExportMovie> movie = composer.buildExportComposition(Camera::all);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoComposition.instructions.at(0).timeRange.duration,
              MediaTime::fromSeconds(1.0, 10000));
    const auto& front = trackOf(*movie, Camera::front).segments();
    ASSERT_EQ(front.size(), 2u);
    EXPECT_EQ(front[1].targetRange.start, MediaTime::fromSeconds(0.5, 10000));
    EXPECT_EQ(front[1].sourceRange.start, MediaTime::fromSeconds(0.2, 10000)); // 2.2 s is 0.2 s into minute 1
    EXPECT_TRUE(front[1].sourcePath.ends_with("2021-05-01_12-35-56-front.mp4"));

    state_.scrubberDuration.reset(); // ranges without a scrubber duration: nothing to export
    EXPECT_FALSE(ExportComposer(state_).buildExportComposition(Camera::all));
}

TEST_F(ExportCompositionTest, TilesFollowTheBackCameraOnClassicFootage) {
    const QString folder = dir_.path() + "/2021-05-01_12-34-56";
    QDir().mkpath(folder);
    for (const char* camera : {"front", "left_repeater", "right_repeater"}) {
        testing::writeCamera(folder + "/2021-05-01_12-34-56-" + camera + ".mp4", 0.2, 1280, 960);
    }
    state_.currentRow = std::make_shared<TableRow>(false, folder, QString(), QDateTime(), false, QString(),
                                                   QString(), nullptr);
    std::optional<ExportMovie> movie = ExportComposer(state_).buildExportComposition(Camera::all);
    ASSERT_TRUE(movie);
    EXPECT_FALSE(state_.hasBackVideo);
    EXPECT_EQ(layerOf(*movie, Camera::front)->transform, media::LayerTransform::translation(640, 0));
    EXPECT_EQ(layerOf(*movie, Camera::right)->transform, media::LayerTransform::translation(0, 960));
    EXPECT_EQ(layerOf(*movie, Camera::left)->transform, media::LayerTransform::translation(1280, 960));
    EXPECT_EQ(movie->composition->tracks().size(), 3u);

    testing::writeCamera(folder + "/2021-05-01_12-34-56-back.mp4", 0.2, 1280, 960);
    movie = ExportComposer(state_).buildExportComposition(Camera::all);
    EXPECT_TRUE(state_.hasBackVideo);
    EXPECT_EQ(layerOf(*movie, Camera::front)->transform, media::LayerTransform::translation(0, 0));
    EXPECT_EQ(layerOf(*movie, Camera::back)->transform, media::LayerTransform::translation(1280, 0));
}

TEST_F(ExportCompositionTest, OneCameraFillsTheCanvasAndAMissingOneLeavesNoTrack) {
    makeUnevenEvent(1280, 960);
    std::optional<ExportMovie> movie = ExportComposer(state_).buildExportComposition(Camera::left);
    ASSERT_TRUE(movie);
    ASSERT_EQ(movie->composition->tracks().size(), 1u);
    const auto& layers = movie->videoComposition.instructions.at(0).layerInstructions;
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].transform, media::LayerTransform::scale(2, 2));

    movie = ExportComposer(state_).buildExportComposition(Camera::back);
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->composition->tracks().empty());
    EXPECT_TRUE(movie->videoComposition.instructions.at(0).layerInstructions.empty());
}

TEST_F(ExportCompositionTest, ReencodedFootageIsReadWithoutFallingBackToTheRecordedFiles) {
    const QString folder = makeUnevenEvent();
    QFile::copy(folder + "/2021-05-01_12-34-56-front.mp4",
                folder + "/2021-05-01_12-34-56-front-transcoded.mp4");
    state_.transcodingForExport = true;
    const std::optional<ExportMovie> movie = ExportComposer(state_).buildExportComposition(Camera::all);
    ASSERT_TRUE(movie);
    ASSERT_EQ(movie->composition->tracks().size(), 1u);
    for (const auto& segment : movie->composition->tracks().front().segments()) {
        if (!segment.isEmpty()) {
            EXPECT_TRUE(segment.sourcePath.ends_with("-front-transcoded.mp4"));
        }
    }
}

TEST_F(ExportCompositionTest, NoVideoOrNoMinutesGivesNoMovie) {
    EXPECT_FALSE(ExportComposer(state_).buildExportComposition(Camera::all));
    state_.currentRow = std::make_shared<TableRow>(false, dir_.path() + "/gone", QString(), QDateTime(),
                                                   false, QString(), QString(), nullptr);
    EXPECT_FALSE(ExportComposer(state_).buildExportComposition(Camera::all));
}

} // namespace
} // namespace camdeck
