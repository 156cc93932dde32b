// SPDX-License-Identifier: GPL-3.0-or-later
// The damaged-file card in exports: a camera file that is empty, cut off before its index or missing
// shows the card in its tile for exactly the stretch it leaves without pictures, as in the player.
#include "ExportedPictures.h"
#include "FootageFixture.h"
#include "export/ExportDamagedFiles.h"
#include "make-footage/FrameCode.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

// The picture of output frame n at n / 30 s: source frame n, or n - 1 where the source's tick times
// round 1/30 s up.
bool showsFrame(std::int64_t code, std::size_t n) {
    return code == std::int64_t(n) || code + 1 == std::int64_t(n);
}

// What a 640 x 480 tile of an output picture shows.
struct Tile {
    std::int64_t code = -1; // the frame code of a camera picture
    bool card = false;      // the card's grey (48 in full-range luma) down its right margin
};

Tile readTile(const AVFrame& picture, int x, int y) {
    const std::uint8_t* tile = picture.data[0] + y * picture.linesize[0] + x;
    bool grey = true;
    for (int row = 40; row < 440 && grey; ++row)
        for (int column = 626; column < 638 && grey; ++column)
            grey = std::abs(int(tile[row * picture.linesize[0] + column]) - 48) <= 4;
    return {footage::decodeFrameIndex(tile, 640, 480, picture.linesize[0]), grey};
}

class ExportDamagedFilesTest : public ::testing::Test {
protected:
    // Three minutes of one second; in minute 1 the back camera's file is empty and the front's is cut
    // off before its index (about 60 % of it written), and minute 2 has no left repeater file.
    void makeEvent() {
        const QString folder = dir_.path() + "/2024-05-01_12-34-56";
        QDir().mkpath(folder);
        for (int minute = 0; minute < 3; ++minute) {
            const QString stamp = testing::stampAt(testing::stampTime("2024-05-01_12-34-56"), minute);
            for (const QString& camera : testing::fourCameras) {
                if (minute == 2 && camera == "left_repeater")
                    continue;
                footage::CameraFileRecipe recipe;
                recipe.width = 160;
                recipe.height = 120;
                recipe.durationSeconds = 1.0;
                recipe.framesPerSecond = 30;
                recipe.unevenDurations = false;
                recipe.encoderThreads = 1;
                recipe.cameraName = camera;
                recipe.firstFrameIndex = minute * 30;
                const QString path = folder + "/" + stamp + "-" + camera + ".mp4";
                const auto result = footage::writeCameraFile(path, recipe);
                ASSERT_TRUE(result.ok) << result.error.toStdString();
                if (minute == 1 && camera == "back") {
                    ASSERT_TRUE(QFile::resize(path, 0));
                }
                if (minute == 1 && camera == "front") {
                    ASSERT_TRUE(footage::cutOffFile(path));
                }
            }
        }
        state_.currentRow = std::make_shared<TableRow>(false, folder, QString(), QDateTime(), false,
                                                       QString(), QString("Saved Clips"), nullptr);
    }

    // Exports at 1280 x 960, 30 a second, with the cards the export controller adds; each output
    // picture's tiles in the order front, back, right, left (top left, top right, bottom left, bottom
    // right).
    std::vector<std::array<Tile, 4>> exportTiles(media::ExportChunking chunking = {}) {
        std::optional<ExportMovie> movie = ExportComposer(state_).buildExportComposition(Camera::all);
        EXPECT_TRUE(movie);
        if (!movie)
            return {};
        media::FrameOverlay cards = makeDamagedFileOverlay(movie->damagedFiles, movie->videoComposition);
        std::vector<std::array<Tile, 4>> tiles;
        testing::exportAndReadPictures(std::move(*movie), dir_.filePath("movie.mp4").toStdString(), chunking,
                                       std::move(cards), [&](const AVFrame& p) {
                                           tiles.push_back({readTile(p, 0, 0), readTile(p, 640, 0),
                                                            readTile(p, 0, 480), readTile(p, 640, 480)});
                                       });
        return tiles;
    }

    QTemporaryDir dir_;
    ExportVideoState state_;
};

TEST_F(ExportDamagedFilesTest, EachDamagedStretchShowsTheCardInItsTileAndNothingElseDoes) {
    makeEvent();
    // One pipeline, and three chunks joined.
    for (const media::ExportChunking chunking :
         {media::ExportChunking{}, media::ExportChunking{6, 0.5, 3, 30, 12, 4}}) {
        SCOPED_TRACE(chunking.maximumChunks);
        const auto tiles = exportTiles(chunking);
        ASSERT_EQ(tiles.size(), 90u) << "three minutes of 30 pictures";
        enum { front, back, right, left };
        int frontPictures = 0;
        for (std::size_t n = 0; n < tiles.size(); ++n) {
            const int minute = int(n / 30);
            SCOPED_TRACE(n);
            // The empty back file: the card for its whole minute, its pictures around it.
            EXPECT_EQ(tiles[n][back].card, minute == 1);
            if (minute != 1) {
                EXPECT_TRUE(showsFrame(tiles[n][back].code, n)) << tiles[n][back].code;
            }
            // The missing left file of the last minute: "missing file" over that minute.
            EXPECT_EQ(tiles[n][left].card, minute == 2);
            // The right repeater is whole: always its picture.
            EXPECT_FALSE(tiles[n][right].card);
            EXPECT_TRUE(showsFrame(tiles[n][right].code, n)) << tiles[n][right].code;
            // The cut-off front file: its pictures from the start of the minute as far as they were
            // written, then the card up to the minute's end; never both, never neither.
            if (minute != 1) {
                EXPECT_TRUE(showsFrame(tiles[n][front].code, n)) << tiles[n][front].code;
                EXPECT_FALSE(tiles[n][front].card);
            } else if (tiles[n][front].card) {
                EXPECT_EQ(tiles[n][front].code, -1);
            } else {
                EXPECT_EQ(n % 30, std::size_t(frontPictures)) << "pictures only before the card";
                EXPECT_TRUE(showsFrame(tiles[n][front].code, n)) << tiles[n][front].code;
                ++frontPictures;
            }
        }
        EXPECT_GT(frontPictures, 5) << "the written part is exported";
        EXPECT_LT(frontPictures, 27) << "the rest of the minute is the card";
    }
}

#ifdef CAMDECK_CLI

// A tile as a share of the output picture, and the first frame code of the camera that belongs there.
struct ShareTile {
    double x, y, width, height;
    std::int64_t code; // -1: the damaged-file card
};

struct LayoutCase {
    QStringList options;
    std::vector<ShareTile> tiles;
};

// The card's grey (48) down the tile's right margin, where neither its sign nor its text reaches.
bool showsCard(const AVFrame& p, int x, int y, int width, int height) {
    for (int row = y + height / 10; row < y + height * 9 / 10; ++row)
        for (int column = x + width - 8; column < x + width - 2; ++column)
            if (std::abs(int(p.data[0][row * p.linesize[0] + column]) - 48) > 6)
                return false;
    return true;
}

// An event of two half-second minutes whose back camera left an empty file in the first and none in
// the second: none of its pictures can be read, yet its tile shows the card throughout, in every
// layout, while the other tiles play their cameras.
class WhollyDamagedCameraTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        event_ = dir_.path() + "/TeslaCam/SavedClips/2021-05-01_12-34-56";
        QDir().mkpath(event_);
        const std::pair<const char*, int> cameras[] = {
            {"front", 0}, {"left_repeater", 1000}, {"right_repeater", 2000}, {"back", 3000}};
        for (int minute = 0; minute < 2; ++minute) {
            const QString stamp = testing::stampAt(testing::stampTime("2021-05-01_12-34-56"), minute);
            for (const auto& [camera, code] : cameras) {
                const QString path = event_ + "/" + stamp + "-" + camera + ".mp4";
                if (QLatin1StringView(camera) == "back") {
                    if (minute == 0) {
                        QFile empty(path);
                        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
                    }
                    continue;
                }
                footage::CameraFileRecipe recipe;
                recipe.width = 160;
                recipe.height = 120;
                recipe.durationSeconds = 0.5;
                recipe.framesPerSecond = 30;
                recipe.encoderThreads = 1;
                recipe.cameraName = camera;
                recipe.firstFrameIndex = code + minute * 100;
                ASSERT_TRUE(footage::writeCameraFile(path, recipe).ok);
            }
        }
    }

    struct Run {
        int exitCode = -1;
        QString err;
    };
    Run exportWith(const QStringList& options) {
        QProcess child;
        child.start(CAMDECK_CLI,
                    QStringList{"export", dir_.path() + "/TeslaCam", "--video", event_, "--out", out()} +
                        options);
        EXPECT_TRUE(child.waitForFinished(120000));
        return {child.exitCode(), QString::fromUtf8(child.readAllStandardError())};
    }
    QString out() const { return dir_.path() + "/movie.mp4"; }

    QTemporaryDir dir_;
    QString event_;
};

TEST_P(WhollyDamagedCameraTest, ItsTileShowsTheCardThroughoutAndTheOthersPlay) {
    const Run run = exportWith(GetParam().options);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const media::Asset movie = media::Asset::open(out().toStdString());
    ASSERT_FALSE(movie.videoTracks().empty());
    media::AssetReader reader(movie, movie.videoTracks().front().trackID);
    ASSERT_TRUE(reader.startReading());
    int pictures = 0;
    while (const auto frame = reader.copyNextFrame()) {
        const AVFrame& p = *frame->picture;
        SCOPED_TRACE(pictures);
        for (const ShareTile& share : GetParam().tiles) {
            const int x = int(share.x * p.width + 0.5);
            const int y = int(share.y * p.height + 0.5);
            const int w = int(share.width * p.width + 0.5);
            const int h = int(share.height * p.height + 0.5);
            const std::int64_t code =
                footage::decodeFrameIndex(p.data[0] + y * p.linesize[0] + x, w, h, p.linesize[0]);
            SCOPED_TRACE(share.code);
            if (share.code < 0) {
                EXPECT_TRUE(showsCard(p, x, y, w, h));
                EXPECT_EQ(code, -1);
            } else {
                // Its own camera's frame of the moment: 15 frames a minute, each minute's codes from
                // a hundred on; or the frame before, where tick times round 1/30 s up.
                const auto frameAt = [&](int n) { return share.code + n / 15 * 100 + n % 15; };
                EXPECT_TRUE(code == frameAt(pictures) || (pictures > 0 && code == frameAt(pictures - 1)))
                    << code;
                EXPECT_FALSE(showsCard(p, x, y, w, h));
            }
        }
        ++pictures;
    }
    EXPECT_EQ(pictures, 30) << "both minutes, at 30 a second";
}

constexpr double third = 1.0 / 3;
INSTANTIATE_TEST_SUITE_P(Layouts, WhollyDamagedCameraTest,
                         ::testing::Values(
                             // front, back over right, left
                             LayoutCase{{"--size", "1280x960", "--fps", "30"},
                                        {{0, 0, 0.5, 0.5, 0},
                                         {0.5, 0, 0.5, 0.5, -1},
                                         {0, 0.5, 0.5, 0.5, 2000},
                                         {0.5, 0.5, 0.5, 0.5, 1000}}},
                             // the front across the top, left, back and right below
                             LayoutCase{{"--layout", "wide", "--fps", "30"},
                                        {{0, 0, 1, 0.75, 0},
                                         {0, 0.75, third, 0.25, 1000},
                                         {third, 0.75, third, 0.25, -1},
                                         {2 * third, 0.75, third, 0.25, 2000}}},
                             // left, front, right, back in one row, fitted into 16:9 between black bars
                             LayoutCase{{"--layout", "row", "--size", "1920x1080", "--fps", "30"},
                                        {{0, third, 0.25, third, 1000},
                                         {0.25, third, 0.25, third, 0},
                                         {0.5, third, 0.25, third, 2000},
                                         {0.75, third, 0.25, third, -1}}}));

TEST_F(WhollyDamagedCameraTest, ExportingThatCameraAloneIsRefusedAndSaysWhy) {
    const Run run = exportWith({"--camera", "back"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("the back camera's files cannot be read")) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out()));
}

#endif

} // namespace
} // namespace camdeck
