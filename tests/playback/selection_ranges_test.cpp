// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/SelectionRanges.h"

#include <gtest/gtest.h>

namespace camdeck {
namespace {

using Ranges = std::vector<ScrubberRange>;

// Ranges that share just an end point join too: {100, 200} and {200, 250} become {100, 250}. The
// third case arrives out of order, so the result must be sorted by start, and {150, 180} must
// vanish inside {100, 200} without pulling its end back to 180.
TEST(MergeRanges, OverlappingAndTouchingRangesJoinInStartOrder) {
    EXPECT_EQ(mergeRanges({{100, 200}, {150, 300}}), (Ranges{{100, 300}}));
    EXPECT_EQ(mergeRanges({{100, 200}, {200, 250}}), (Ranges{{100, 250}}));
    EXPECT_EQ(mergeRanges({{400, 500}, {100, 200}, {150, 180}}), (Ranges{{100, 200}, {400, 500}}));
    EXPECT_EQ(mergeRanges({{5, 6}}), (Ranges{{5, 6}}));
}

// One row of the table below: `cut` is taken out of {100, 300}, and `left` is what must remain, in
// start order.
struct CutCase {
    ScrubberRange cut;
    Ranges left;
};

class SubtractRange : public ::testing::TestWithParam<CutCase> {};

// The cut that begins at 300 must leave the range whole, with no zero-length piece behind it; a
// cut that covers everything gives an empty list, not an empty range.
TEST_P(SubtractRange, FromOneHundredToThreeHundred) {
    EXPECT_EQ(subtractRange({{100, 300}}, GetParam().cut), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(Cuts, SubtractRange,
                         ::testing::Values(CutCase{{150, 200}, {{100, 150}, {200, 300}}}, // inside: splits
                                           CutCase{{50, 400}, {}},                        // covers it all
                                           CutCase{{300, 350}, {{100, 300}}},             // touches the end
                                           CutCase{{400, 500}, {{100, 300}}},             // after it
                                           CutCase{{50, 150}, {{150, 300}}},              // cuts the start
                                           CutCase{{250, 350}, {{100, 250}}}));           // cuts the end

TEST(SelectionMarks, SecondMarkBeforeTheFirstStillMakesARange) {
    SelectionMarks marks;
    marks.markSelectionPoint(false, 200);
    EXPECT_TRUE(marks.isSelecting());
    // Half marked, the range has both ends at the first mark, here {200, 200}; the second mark
    // then supplies the other end, in either direction.
    EXPECT_EQ(marks.selectedRange(), (ScrubberRange{200, 200}));
    marks.markSelectionPoint(false, 100);
    EXPECT_FALSE(marks.isSelecting());
    EXPECT_EQ(marks.selectedRanges(), (Ranges{{100, 200}}));
}

TEST(SelectionMarks, SelectionsMergeAndDeselectionsCut) {
    SelectionMarks marks;
    // The marks pair up in the order given: 100 to 200, then 150 to 300. The two selections
    // overlap and merge into {100, 300}.
    for (double t : {100.0, 200.0, 150.0, 300.0})
        marks.markSelectionPoint(false, t);
    EXPECT_EQ(marks.selectedRanges(), (Ranges{{100, 300}}));
    marks.markSelectionPoint(true, 200);
    EXPECT_TRUE(marks.isSelectingCut());
    // The cut is marked backwards, 200 and then 150, and must still remove 150 to 200.
    marks.markSelectionPoint(true, 150);
    EXPECT_EQ(marks.selectedRanges(), (Ranges{{100, 150}, {200, 300}}));
    marks.reset();
    EXPECT_TRUE(marks.selectedRanges().empty());
    // {-1, -1} stands for "no range", so it can't be confused with a mark at time 0.
    EXPECT_EQ(marks.selectedRange(), (ScrubberRange{-1, -1}));
}

TEST(SelectionMarks, DeselectionWithNothingSelectedIsIgnored) {
    SelectionMarks marks;
    marks.markSelectionPoint(true, 10);
    EXPECT_FALSE(marks.isSelectingCut());
    EXPECT_EQ(marks.cutRange(), (ScrubberRange{-1, -1}));
}

// While one kind is half marked its own item reads "End ..." and the other item is disabled, so a
// selection and a deselection can't be open together.
TEST(ScrubberMenu, TitlesAndEnablingFollowTheHalfMarkedKind) {
    SelectionMarks marks;
    EXPECT_EQ(validateScrubberMenuItem(ScrubberMenuItem::selection, marks, true).title, "Start Selection");
    EXPECT_TRUE(validateScrubberMenuItem(ScrubberMenuItem::selection, marks, true).enabled);
    // A false third argument disables the item even though the marks would allow it.
    EXPECT_FALSE(validateScrubberMenuItem(ScrubberMenuItem::selection, marks, false).enabled);
    EXPECT_EQ(validateScrubberMenuItem(ScrubberMenuItem::deselection, marks, true).title,
              "Start Deselection");

    marks.markSelectionPoint(false, 1);
    EXPECT_EQ(validateScrubberMenuItem(ScrubberMenuItem::selection, marks, true).title, "End Selection");
    EXPECT_FALSE(validateScrubberMenuItem(ScrubberMenuItem::deselection, marks, true).enabled);
    // This closes the selection 1 to 5. The next mark, at 2, can then open a deselection, which
    // needs something selected to cut from.
    marks.markSelectionPoint(false, 5);
    marks.markSelectionPoint(true, 2);
    EXPECT_EQ(validateScrubberMenuItem(ScrubberMenuItem::deselection, marks, true).title, "End Deselection");
    EXPECT_FALSE(validateScrubberMenuItem(ScrubberMenuItem::selection, marks, true).enabled);
    // A value other than the two items tested above must come back disabled.
    EXPECT_FALSE(validateScrubberMenuItem(ScrubberMenuItem(2), marks, true).enabled);
}

} // namespace
} // namespace camdeck
