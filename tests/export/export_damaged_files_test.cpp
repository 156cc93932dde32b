// SPDX-License-Identifier: GPL-3.0-or-later
// The damaged-file card in exports: a camera file that is empty, cut off before its index or missing
// shows the card in its tile for exactly the stretch it leaves without pictures, as in the player.
#include "ExportedPictures.h"
#include "FootageFixture.h"
#include "export/ExportDamagedFiles.h"
#include "make-footage/FrameCode.h"

#include <QFile>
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
        media::FrameOverlay cards = makeDamagedFileOverlay(movie->damagedFiles);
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

} // namespace
} // namespace camdeck
