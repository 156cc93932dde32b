// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFootage.h"
#include "media/Asset.h"
#include "media/OpenAssets.h"
#include "media/SampleEntryBoxes.h"

#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

using namespace testing;

// Checks what is learned about a movie without decoding its pictures: the track facts of one
// Asset, the same for many paths opened on several threads, and the clean aperture and pixel shape
// parsed from raw boxes. Damaged or missing input must give empty results, such as no tracks, zero
// duration or no facts. The box tests need no movie file for their main cases: box and u32 build
// the bytes in memory, nested from the inside out.
TEST(Asset, ReportsTheTrackFactsOfACameraFile) {
    const FootageFile& file = mainFile();
    const Asset asset = Asset::open(file.path);
    ASSERT_EQ(asset.videoTracks().size(), 1u);
    const AssetTrack track = asset.videoTracks().front();
    const int frames = footage::frameCountOf(file.recipe);
    const std::int64_t lastPts = footage::framePts(file.recipe, frames - 1);

    EXPECT_EQ(track.naturalSize, (VideoSize{320, 240}));
    EXPECT_NEAR(track.nominalFrameRate, 36.0, 0.1);
    EXPECT_EQ(track.frameCount, frames);
    EXPECT_EQ(track.timeRange.start, MediaTime::zero());
    EXPECT_EQ(track.timeRange.duration.timeScale, 10000);
    // The last frame starts inside the track and the track lasts at most one frame longer.
    EXPECT_GT(track.timeRange.duration.value, lastPts);
    // A frame at 36 per second lasts about 278 ticks of 1/10000 s, so 300 allows one frame and a
    // little rounding.
    EXPECT_LE(track.timeRange.duration.value, lastPts + 300);
    EXPECT_EQ(asset.duration(), track.timeRange.end());
    EXPECT_TRUE(track.formatFacts.fullRange);
    EXPECT_EQ(track.formatFacts.codecName, "h264");
}

TEST(Asset, DamagedOrMissingFilesHaveNoTracksAndZeroDuration) {
    for (const std::string& path :
         {cutOffFile(), zeroByteFile(), stubFile(), std::string("/nonexistent/2021-01-01_00-00-front.mp4")}) {
        const Asset asset = Asset::open(path);
        EXPECT_TRUE(asset.tracks().empty()) << path;
        EXPECT_EQ(asset.duration(), MediaTime::zero()) << path;
        EXPECT_FALSE(asset.isReadable());
    }
}

TEST(OpenAssets, GivesEachPathItsOwnAssetInOrderWhateverTheThreads) {
    const std::string whole = mainFile().path;
    const std::vector<std::string> kinds{whole, cutOffFile(), zeroByteFile(), stubFile(),
                                         "/nonexistent/2021-01-01_00-00-front.mp4"};
    std::vector<std::string> paths;
    for (int round = 0; round < 5; ++round) // more paths than threads, each kind in several places
        paths.insert(paths.end(), kinds.begin(), kinds.end());
    // The reference is opened by itself, so the batch is compared with a result that no other
    // thread took part in.
    const MediaTime wholeDuration = Asset::openForTiming(whole).duration();
    // The list has 25 paths. 0 and 1 are the low edges, 3 makes threads take several paths each,
    // and 64 is more threads than there are paths.
    for (const unsigned threads : {0u, 1u, 3u, 64u}) {
        const std::vector<Asset> assets = openAssetsForTiming(paths, threads);
        ASSERT_EQ(assets.size(), paths.size()) << threads;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(assets[i].path(), paths[i]) << threads;
            EXPECT_EQ(assets[i].isReadable(), paths[i] == whole) << paths[i] << " " << threads;
            EXPECT_EQ(assets[i].duration(), paths[i] == whole ? wholeDuration : MediaTime::zero()) << threads;
        }
    }
    EXPECT_TRUE(openAssetsForTiming({}).empty());
}

// A minimal 'moov' holding one track whose avc1 entry carries 'clap' and 'pasp'.
std::string box(const std::string& type, const std::string& payload) {
    // The size counts its own four bytes and the type's four: an empty 'trak' is 8 bytes long and
    // says 8.
    const std::uint32_t size = static_cast<std::uint32_t>(payload.size() + 8);
    std::string out{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                    static_cast<char>(size >> 8), static_cast<char>(size)};
    return out + type + payload;
}

// Big-endian, as MP4 stores its numbers. The list of chars keeps zero bytes, so the result is four
// bytes long for 0 too.
std::string u32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

TEST(SampleEntryBoxes, ReadsCleanApertureAndPixelAspect) {
    // Four fractions, numerator then denominator: width 1440/1, height 1080/1, horizontal offset
    // -8/2 = -4, vertical offset 0/1. The -8 is stored as 0xfffffff8, so the parser has to read it
    // as signed.
    const std::string clap = box("clap", u32(1440) + u32(1) + u32(1080) + u32(1) +
                                             u32(static_cast<std::uint32_t>(-8)) + u32(2) + u32(0) + u32(1));
    const std::string pasp = box("pasp", u32(4) + u32(3));
    // A video sample entry has 78 bytes of fixed fields before its child boxes.
    const std::string entry = box("avc1", std::string(78, '\0') + clap + pasp);
    const std::string stsd = box("stsd", u32(0) + u32(1) + entry);
    const std::string trak = box("trak", box("mdia", box("minf", box("stbl", stsd))));
    // The second, empty track must still get an entry, or the facts would no longer line up with
    // the tracks.
    const std::vector<SampleEntryFacts> facts = parseMovieBox(trak + box("trak", ""));

    ASSERT_EQ(facts.size(), 2u);
    ASSERT_TRUE(facts[0].cleanAperture);
    EXPECT_EQ(*facts[0].cleanAperture, (CleanAperture{1440, 1080, -4, 0}));
    EXPECT_EQ(facts[0].pixelAspectRatio, (PixelAspectRatio{4, 3}));
    EXPECT_FALSE(facts[1].cleanAperture);
}

TEST(SampleEntryBoxes, SurvivesBoxesThatLieAboutTheirSize) {
    // The box claims almost 4 GiB but only 15 bytes are there.
    const std::string liar = u32(0xfffffff0) + "trak" + "garbage";
    EXPECT_TRUE(parseMovieBox(liar).empty());
    // Here the track is sound and its child lies: a size of 3 is less than a box header. The track
    // still counts.
    EXPECT_EQ(parseMovieBox(box("trak", u32(3) + "x")).size(), 1u);
    EXPECT_TRUE(readSampleEntryFacts(zeroByteFile()).empty());
}

} // namespace
} // namespace camdeck::media
