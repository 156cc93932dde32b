// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportTimeline.h"

#include <gtest/gtest.h>

namespace camdeck {
namespace {

using media::MediaTime;

// Checks the arithmetic of two layouts: layOutMinuteSlots, which puts the camera files of each
// minute into consecutive slots, and joinRangesBackToBack, which turns ranges in seconds into
// pieces of a movie. Files are written as value and time scale, so {600000, 10000} is 60 seconds,
// and the slots' total is counted in units of the timeline's own scale. Each test builds its input
// inline and shares no state with the others.
TEST(ExportTimeline, SlotsAreAsLongAsEachMinutesLongestFileAndFollowWithoutGaps) {
    const SlotTimeline t =
        layOutMinuteSlots({{{Camera::front, {600000, 10000}}, {Camera::left, {595000, 10000}}},
                           {{Camera::front, {300000, 10000}}, {Camera::right, {310000, 10000}}}},
                          600);
    EXPECT_EQ(t.timeScale, 10000);
    EXPECT_EQ(t.total, 600000 + 310000);
    ASSERT_EQ(t.minuteSlots.size(), 2u);
    EXPECT_EQ(t.minuteSlots[1].start, MediaTime(600000, 10000));
    EXPECT_EQ(t.minuteSlots[1].end, MediaTime(910000, 10000));
}

TEST(ExportTimeline, ShorterFilesAreRightAlignedInTheirSlot) {
    // 60.0 s front and 59.5 s left: the left starts 0.5 s later and both end together.
    const SlotTimeline t =
        layOutMinuteSlots({{{Camera::front, {600000, 10000}}, {Camera::left, {595000, 10000}}}}, 600);
    ASSERT_EQ(t.minuteSlots[0].placements.size(), 2u);
    const SlotPlacement& front = t.minuteSlots[0].placements[0];
    const SlotPlacement& left = t.minuteSlots[0].placements[1];
    EXPECT_EQ(front.at, MediaTime(0, 10000));
    // 600000 - 595000 leaves 5000 units, and at 10000 units a second that is the half second
    // expected here.
    EXPECT_EQ(left.at, MediaTime::fromSeconds(0.5, 10000));
    EXPECT_EQ(front.at + front.duration, left.at + left.duration);
}

TEST(ExportTimeline, EmptyMinutesAndUnreadableFiles) {
    // A minute without files adds nothing; a file without tracks lengthens its slot but is not placed.
    const SlotTimeline t = layOutMinuteSlots(
        {{}, {{Camera::front, {300000, 10000}, false}, {Camera::back, {200000, 10000}}}}, 600);
    EXPECT_EQ(t.total, 300000);
    EXPECT_EQ(t.minuteSlots[0].start, t.minuteSlots[0].end);
    ASSERT_EQ(t.minuteSlots[1].placements.size(), 1u);
    EXPECT_EQ(t.minuteSlots[1].placements[0].camera, Camera::back);
    // The slot is 300000 units long because of the front file, although that file is not placed,
    // so the back file starts at 300000 - 200000 = 100000.
    EXPECT_EQ(t.minuteSlots[1].placements[0].at, MediaTime(100000, 10000));

    const SlotTimeline none = layOutMinuteSlots({}, 600);
    // With no file to take a scale from, the scale passed in is used.
    EXPECT_EQ(none.timeScale, 600);
    EXPECT_EQ(none.total, 0);
}

TEST(ExportTimeline, FilesOfDifferentTimeScalesLineUp) {
    const SlotTimeline t =
        layOutMinuteSlots({{{Camera::front, {60, 1}}, {Camera::left, {59000, 1000}}}}, 600);
    // The finer of the files' scales 1 and 1000 is taken, not the 600 passed in. In it the front
    // lasts 60000 units and the left 59000, so the left starts at 1000.
    EXPECT_EQ(t.timeScale, 1000);
    EXPECT_EQ(t.total, 60000);
    EXPECT_EQ(t.minuteSlots[0].placements[1].at, MediaTime(1000, 1000));
}

TEST(ExportTimeline, RangesAreJoinedBackToBackInScrubberOrder) {
    const JoinedRanges j = joinRangesBackToBack({{10, 20}, {40, 45}}, 600);
    EXPECT_EQ(j.duration, MediaTime(15 * 600, 600));
    ASSERT_EQ(j.pieces.size(), 2u);
    EXPECT_EQ(j.pieces[0].at, MediaTime::zero());
    EXPECT_EQ(j.pieces[0].source.start, MediaTime(10 * 600, 600));
    // The second piece starts where the first ends: 20 - 10 = 10 seconds into the movie, wherever
    // it lay in the source.
    EXPECT_EQ(j.pieces[1].at, MediaTime(10 * 600, 600));
    EXPECT_EQ(j.pieces[1].source, (media::MediaTimeRange{MediaTime(40 * 600, 600), MediaTime(5 * 600, 600)}));

    // Not re-sorted: the scrubber's order is the movie's order.
    const JoinedRanges reversed = joinRangesBackToBack({{40, 45}, {10, 20}}, 600);
    EXPECT_EQ(reversed.pieces[1].source.start, MediaTime(10 * 600, 600));
    EXPECT_EQ(reversed.pieces[1].at, MediaTime(5 * 600, 600));
}

TEST(ExportTimeline, BackwardRangesCoverNothing) {
    const JoinedRanges j = joinRangesBackToBack({{20, 10}, {1, 2}}, 600);
    // {20, 10} ends before it starts and gives no piece, so just the one second of {1, 2} remains.
    ASSERT_EQ(j.pieces.size(), 1u);
    EXPECT_EQ(j.duration, MediaTime(600, 600));
}

} // namespace
} // namespace camdeck
