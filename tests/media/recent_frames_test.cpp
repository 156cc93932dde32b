// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/RecentFrames.h"

#include <gtest/gtest.h>
#include <vector>

namespace camdeck::media {
namespace {

// Frame i lasts [i, i + 1) tenths of a second.
ShownFrame frame(int index) {
    ShownFrame shown;
    shown.time = MediaTime(index, 10);
    shown.duration = MediaTime(1, 10);
    return shown;
}

std::vector<int> heldIndices(const RecentFrames& recent, int upTo) {
    std::vector<int> held;
    for (int i = 0; i <= upTo; ++i) {
        if (recent.covering(MediaTime(i, 10) + MediaTime(1, 100))) {
            held.push_back(i);
        }
    }
    return held;
}

// Five frames at most, frames 5..9 held; then frames behind them go in, with or without the picture on
// screen as the focus.
TEST(RecentFrames, AFocusKeepsTheFramesBeforeThePictureOnScreen) {
    struct Case {
        std::vector<int> inserted;
        std::optional<RecentFocus> focus;
        std::vector<int> held;
    };
    const std::vector<Case> cases = {
        {{4}, RecentFocus{MediaTime(8, 10), 1}, {5, 6, 7, 8, 9}},    // the new frame is farthest: it goes
        {{4, 3}, RecentFocus{MediaTime(8, 10), 0}, {4, 5, 6, 7, 8}}, // none ahead, then 3 is farthest
        {{4, 3}, RecentFocus{MediaTime(6, 10), 2}, {4, 5, 6, 7, 8}}, // two ahead kept; 3 is farther than 8
        {{4, 3}, std::nullopt, {3, 4, 5, 6, 7}},                     // the far side of the new frame goes
    };
    for (const Case& c : cases) {
        RecentFrames recent(5);
        for (int i = 5; i <= 9; ++i) {
            recent.insert(frame(i));
        }
        for (const int index : c.inserted) {
            recent.insert(frame(index), c.focus);
        }
        EXPECT_EQ(heldIndices(recent, 9), c.held) << c.inserted.size() << " inserted";
    }
}

TEST(RecentFrames, AStretchEndsAtAHole) {
    RecentFrames recent(10);
    for (const int index : {1, 2, 3, 5, 6, 7, 8}) {
        recent.insert(frame(index));
    }
    const std::optional<HeldStretch> stretch = recent.stretchAround(MediaTime(65, 100));
    ASSERT_TRUE(stretch);
    EXPECT_EQ(stretch->start, MediaTime(5, 10));
    EXPECT_EQ(stretch->before, 1u);
    EXPECT_EQ(stretch->after, 2u);
    EXPECT_FALSE(recent.stretchAround(MediaTime(45, 100)));
    // Bytes bound the pictures that fit as well as the count.
    EXPECT_EQ(RecentFrames(10, 1000).fitting(300), 3u);
    EXPECT_EQ(RecentFrames(2, 1000).fitting(300), 2u);
}

} // namespace
} // namespace camdeck::media
