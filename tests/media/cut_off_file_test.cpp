// SPDX-License-Identifier: GPL-3.0-or-later
// A file cut off before its index, read with the parameter sets of another file of its camera.
#include "PlaybackFootage.h"
#include "WaitUntil.h"
#include "media/AssetReader.h"
#include "media/CutOffMovie.h"
#include "media/Mp4Boxes.h"
#include "media/Player.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>

namespace camdeck::media {
namespace {

using namespace testing;
using camdeck::testing::waitUntil;

// The cut file as the car may also leave it: the media data's header never got its size ("to the end").
std::string cutOffWithoutDataSize(const QTemporaryDir& dir) {
    const std::string path = dir.filePath("no-size.mp4").toStdString();
    QFile::copy(QString::fromStdString(cutOffFile()), QString::fromStdString(path));
    for (const FileBox& box : topLevelBoxes(path)) {
        if (box.type == "mdat") {
            QFile file(QString::fromStdString(path));
            EXPECT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(qint64(box.offset)));
            file.write(QByteArray(4, '\0'));
        }
    }
    return path;
}

// A cut-off file whose media data ("to the end") is `count` of the least a picture can be: a 4-byte
// length of 2, a slice header byte and a first-macroblock-0 byte; each after `unitsBefore` tiny SEI
// units.
std::string tinyPicturesFile(const QTemporaryDir& dir, std::size_t count, std::size_t unitsBefore = 0) {
    const std::string path = dir.filePath("tiny.mp4").toStdString();
    std::string bytes = makeBox("ftyp", std::string("isom\0\0\2\0isomavc1", 16));
    appendU32(bytes, 0);
    bytes += "mdat";
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t unit = 0; unit < unitsBefore; ++unit) {
            bytes += std::string("\0\0\0\2\x06\x80", 6);
        }
        bytes += std::string("\0\0\0\2\x41\x80", 6);
    }
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) &&
                file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()));
    return path;
}

// The frames decoded from the file, by their codes.
std::vector<std::int64_t> codesRead(const Asset& asset) {
    AssetReader reader(asset, asset.videoTracks().front().trackID);
    EXPECT_TRUE(reader.startReading());
    std::vector<std::int64_t> codes;
    while (const std::optional<DecodedFrame> frame = reader.copyNextFrame()) {
        codes.push_back(codedIndex(*frame->picture));
    }
    EXPECT_EQ(reader.status(), AssetReaderStatus::completed) << reader.error();
    return codes;
}

TEST(CutOffFile, HoldsEveryWholeFrameWrittenBeforeTheCut) {
    QTemporaryDir dir;
    const int written = footage::frameCountOf(mainFile().recipe); // the file it was cut from
    for (const std::string& path : {cutOffFile(), cutOffWithoutDataSize(dir)}) {
        EXPECT_FALSE(Asset::open(path).isReadable()) << "no parameter sets without a lender";
        const Asset asset = Asset::open(path, secondFile().path);
        ASSERT_TRUE(asset.isReadable()) << path;
        EXPECT_EQ(asset.parameterSetSource(), secondFile().path);
        const AssetTrack& track = asset.videoTracks().front();
        EXPECT_EQ(track.naturalSize, (VideoSize{320, 240}));
        // 60 % of the bytes: most frames but not all (the first carries the encoder's long SEI).
        EXPECT_GT(track.frameCount, written / 3);
        EXPECT_LT(track.frameCount, written);
        EXPECT_NEAR(track.nominalFrameRate, 36.0, 0.2);
        EXPECT_NEAR(asset.duration().seconds(), track.frameCount / 36.0, 0.01);

        std::vector<std::int64_t> expected(static_cast<std::size_t>(track.frameCount));
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(codesRead(asset), expected) << path;

        // Each picture at its place at 36 a second, the last as well: no drift from rounded ticks.
        AssetReader reader(asset, track.trackID);
        ASSERT_TRUE(reader.startReading());
        std::int64_t index = 0;
        while (const std::optional<DecodedFrame> frame = reader.copyNextFrame()) {
            EXPECT_NEAR(frame->time.seconds(), double(index) / 36.0, 0.0005) << index;
            ++index;
        }
    }
}

TEST(CutOffFile, WholeFilesAndFilesWithoutPicturesAreNotRebuilt) {
    EXPECT_FALSE(readCutOffLayout(mainFile().path, 4)) << "its own index is used";
    EXPECT_FALSE(readCutOffLayout(stubFile(), 4));
    EXPECT_FALSE(readCutOffLayout(zeroByteFile(), 4));
    EXPECT_FALSE(Asset::open(stubFile(), secondFile().path).isReadable());
    EXPECT_FALSE(Asset::open(cutOffFile(), zeroByteFile()).isReadable()) << "a lender that cannot be read";
    const Asset whole = Asset::open(mainFile().path, secondFile().path);
    EXPECT_TRUE(whole.isReadable());
    EXPECT_TRUE(whole.parameterSetSource().empty());
}

// The pictures of a cut-off file are found by its bytes, not declared: a file of more tiny pictures than
// any camera file holds, or a picture of more units than one can have, is damaged, and is found so
// without indexing them all (or handing the decoder a packet of millions of units).
TEST(CutOffFile, MorePicturesThanACameraFileHoldsMakeItDamaged) {
    for (const std::size_t count : {std::size_t{1000}, maxCutOffPictures}) {
        QTemporaryDir dir;
        const std::string path = tinyPicturesFile(dir, count);
        const std::optional<CutOffLayout> layout = readCutOffLayout(path, 4);
        ASSERT_TRUE(layout) << count;
        ASSERT_EQ(layout->samples.size(), count);
        EXPECT_EQ(layout->samples.back().offset, 24 + 8 + 6 * (count - 1)); // after ftyp and the header
        EXPECT_EQ(layout->samples.back().size, 6u);
        EXPECT_EQ(Asset::openForTiming(path, secondFile().path).videoTracks().front().frameCount,
                  std::int64_t(count));
    }
    // Too many pictures, and one picture of too many units.
    for (const auto& [count, unitsBefore] : {std::pair{maxCutOffPictures + 1, std::size_t{0}},
                                             std::pair{std::size_t{1}, maxUnitsPerCutOffPicture}}) {
        QTemporaryDir dir;
        const std::string tooMany = tinyPicturesFile(dir, count, unitsBefore);
        EXPECT_FALSE(readCutOffLayout(tooMany, 4)) << count;
        EXPECT_FALSE(Asset::open(tooMany, secondFile().path).isReadable()) << count;
    }
    QTemporaryDir dir;
    const std::optional<CutOffLayout> most =
        readCutOffLayout(tinyPicturesFile(dir, 2, maxUnitsPerCutOffPicture - 1), 4);
    ASSERT_TRUE(most);
    EXPECT_EQ(most->samples.size(), 2u);
    EXPECT_EQ(most->samples[1].size, 6 * maxUnitsPerCutOffPicture);
}

TEST(CutOffFile, PlaysSeeksAndStepsInsideIt) {
    const Asset asset = Asset::open(cutOffFile(), secondFile().path);
    ASSERT_TRUE(asset.isReadable());
    const std::int64_t frames = asset.videoTracks().front().frameCount;
    const double frameSeconds = asset.duration().seconds() / static_cast<double>(frames);
    Composition composition;
    CompositionTrack& track = *composition.addMutableTrack();
    ASSERT_FALSE(track.insertTimeRange({MediaTime::zero(), asset.duration()}, asset,
                                       asset.videoTracks().front().trackID, MediaTime::zero()));
    Player player;
    player.replaceCurrentItem(std::make_shared<PlayerItem>(composition));
    const auto settled = [&] {
        const ShownFrame& frame = player.currentFrame();
        return frame.isValid() && frame.generation == player.clock()->generation() &&
               frame.covers(player.clock()->time());
    };
    const auto shown = [&] { return codedIndex(player.currentFrame().image); };

    for (const std::int64_t frame : {std::int64_t{40}, std::int64_t{3}, frames - 1}) {
        player.seek(MediaTime::fromSeconds((static_cast<double>(frame) + 0.5) * frameSeconds, 10000));
        ASSERT_TRUE(waitUntil(settled)) << frame;
        EXPECT_EQ(shown(), frame);
    }
    player.seek(MediaTime::fromSeconds(40.5 * frameSeconds, 10000));
    ASSERT_TRUE(waitUntil(settled));
    std::int64_t index = 40;
    for (const int count : {1, 3, -2, -20}) { // -20 reaches back past the keyframe at frame 36
        const std::uint64_t generation = player.clock()->generation();
        player.stepByCount(count);
        ASSERT_TRUE(waitUntil([&] { return player.clock()->generation() != generation && settled(); }));
        index += count;
        EXPECT_EQ(shown(), index) << "after a step of " << count;
    }
    PlayerItem* ended = nullptr;
    QObject::connect(&player, &Player::itemDidPlayToEnd, [&](PlayerItem* item) { ended = item; });
    player.play();
    ASSERT_TRUE(waitUntil([&] { return ended != nullptr; }));
    EXPECT_EQ(shown(), frames - 1) << "it plays to its last whole frame";
}

// Laying out a video's minutes reads the index alone; it must give the tracks and timing a full open does.
TEST(CutOffFile, OpeningForTimingGivesTheSameTracksAndTimesAsAFullOpen) {
    for (const auto& [path, lender] :
         {std::pair{mainFile().path, std::string()}, std::pair{cutOffFile(), secondFile().path}}) {
        const Asset full = Asset::open(path, lender);
        const Asset timing = Asset::openForTiming(path, lender);
        ASSERT_TRUE(timing.isReadable()) << path;
        EXPECT_EQ(timing.duration(), full.duration());
        EXPECT_EQ(timing.parameterSetSource(), full.parameterSetSource());
        ASSERT_EQ(timing.videoTracks().size(), full.videoTracks().size());
        const AssetTrack& a = timing.videoTracks().front();
        const AssetTrack& b = full.videoTracks().front();
        EXPECT_EQ(a.trackID, b.trackID);
        EXPECT_EQ(a.streamIndex, b.streamIndex);
        EXPECT_EQ(a.naturalSize, b.naturalSize);
        EXPECT_EQ(a.timeRange.start, b.timeRange.start);
        EXPECT_EQ(a.timeRange.duration, b.timeRange.duration);
        EXPECT_EQ(a.frameCount, b.frameCount);
        EXPECT_FLOAT_EQ(a.nominalFrameRate, b.nominalFrameRate);
    }
}

TEST(CutOffFile, NearestFirstAsksTheNextMinuteBeforeThePreviousOne) {
    EXPECT_EQ(nearestFirst(2, 5), (std::vector<std::size_t>{3, 1, 4, 0}));
    EXPECT_EQ(nearestFirst(0, 3), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(nearestFirst(0, 1), (std::vector<std::size_t>{}));
}

} // namespace
} // namespace camdeck::media
