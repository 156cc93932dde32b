// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFootage.h"
#include "media/Composition.h"

#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

using namespace testing;

// Builds composition tracks from footage files and checks the segments that result: where each
// lies on the timeline, whether it is empty, and which source it plays. shapeOf reduces a track to
// plain seconds and expectShape compares that with the layout a test worked out from the clip
// durations. Two conventions run side by side: appendFile is true on success, while the value
// returned by insertTimeRange is true when there was an error.
struct SegmentShape {
    bool empty;
    double start;
    double duration;
};

std::vector<SegmentShape> shapeOf(const CompositionTrack& track) {
    std::vector<SegmentShape> shape;
    for (const CompositionSegment& s : track.segments()) {
        shape.push_back({s.isEmpty(), s.targetRange.start.seconds(), s.targetRange.duration.seconds()});
    }
    return shape;
}

// The counts are asserted before the loop because it indexes both lists by position. Times get a
// tolerance since the expected values are sums and differences of doubles.
void expectShape(const CompositionTrack& track, const std::vector<SegmentShape>& expected) {
    const std::vector<SegmentShape> actual = shapeOf(track);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].empty, expected[i].empty) << i;
        EXPECT_NEAR(actual[i].start, expected[i].start, 1e-4) << i;
        EXPECT_NEAR(actual[i].duration, expected[i].duration, 1e-4) << i;
    }
}

TEST(Composition, InsertingPastTheEndLeavesAnEmptySegment) {
    const Asset main = Asset::open(mainFile().path);
    const double d = main.duration().seconds();
    Composition composition;
    CompositionTrack* track = composition.addMutableTrack();
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(appendFile(*track, mainFile().path, MediaTime::zero()));
    ASSERT_TRUE(appendFile(*track, mainFile().path, MediaTime(4, 1)));

    // The gap runs from the end of the first clip to the second insertion point: a clip of 3 s
    // would leave an empty segment at 3 lasting 1 s.
    expectShape(*track, {{false, 0, d}, {true, d, 4 - d}, {false, 4, d}});
    EXPECT_EQ(track->segments()[2].sourcePath, mainFile().path);
    EXPECT_EQ(composition.duration(), MediaTime(4, 1) + main.duration());
    EXPECT_TRUE(track->segmentAt(seconds(3.5))->isEmpty());
    // Segment ranges are half open, so the end time itself belongs to no segment.
    EXPECT_EQ(track->segmentAt(composition.duration()), nullptr);
}

TEST(Composition, InsertingInsideASegmentSplitsItAndPushesLaterMediaBack) {
    const double d = Asset::open(mainFile().path).duration().seconds();
    const double d2 = Asset::open(secondFile().path).duration().seconds();
    Composition composition;
    CompositionTrack& track = *composition.addMutableTrack();
    ASSERT_TRUE(appendFile(track, mainFile().path, MediaTime::zero()));
    ASSERT_TRUE(appendFile(track, secondFile().path, MediaTime(1, 1)));

    // The cut falls at 1 s, so the remaining d - 1 seconds move to 1 + d2 on the timeline, yet
    // still start at 1 s in their own file.
    expectShape(track, {{false, 0, 1}, {false, 1, d2}, {false, 1 + d2, d - 1}});
    EXPECT_EQ(track.segments()[2].sourceRange.start, MediaTime(1, 1));
    EXPECT_EQ(track.segments()[2].sourcePath, mainFile().path);
}

TEST(Composition, InsertionErrorsAreReturnedAndChangeNothing) {
    const Asset main = Asset::open(mainFile().path);
    const int id = main.videoTracks().front().trackID;
    const MediaTimeRange whole{MediaTime::zero(), main.duration()};
    Composition composition;
    CompositionTrack& track = *composition.addMutableTrack();

    // In turn: an unreadable asset, a track id the asset lacks, an empty range, a range starting
    // past the media's end, and a negative insertion time.
    EXPECT_TRUE(track.insertTimeRange(whole, Asset::open(zeroByteFile()), 1, MediaTime::zero()));
    EXPECT_TRUE(track.insertTimeRange(whole, main, id + 7, MediaTime::zero()));
    EXPECT_TRUE(track.insertTimeRange({MediaTime::zero(), MediaTime::zero()}, main, id, MediaTime::zero()));
    EXPECT_TRUE(track.insertTimeRange({MediaTime(10, 1), MediaTime(1, 1)}, main, id, MediaTime::zero()));
    EXPECT_TRUE(track.insertTimeRange(whole, main, id, MediaTime(-1, 1)));
    EXPECT_TRUE(track.segments().empty());
    EXPECT_EQ(composition.duration(), MediaTime::zero());
}

TEST(Composition, TracksGetFreeIdsAndCanBeRemoved) {
    Composition composition;
    CompositionTrack* first = composition.addMutableTrack();
    CompositionTrack* second = composition.addMutableTrack(0);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->trackID(), second->trackID());
    EXPECT_EQ(composition.addMutableTrack(first->trackID()), nullptr);
    ASSERT_TRUE(appendFile(*first, mainFile().path, MediaTime::zero()));
    // The removed track held the only media, so the duration must fall back to zero. The pointer
    // to the second track is still used afterwards, so removal must not relocate the tracks that
    // stay.
    composition.removeTrack(first->trackID());
    ASSERT_EQ(composition.tracks().size(), 1u);
    EXPECT_EQ(composition.tracks().front().trackID(), second->trackID()); // still a valid reference
    EXPECT_EQ(composition.duration(), MediaTime::zero());
}

} // namespace
} // namespace camdeck::media
