// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/SelectionRanges.h"

#include <QCoreApplication>
#include <algorithm>

namespace camdeck {

// Keeps the user's export selection as a list of time ranges and does the interval arithmetic
// behind it. The first click of a pair is held as a zero-length range with a flag set; the second
// completes it and clears the flag. A finished selection then passes through mergeRanges and a
// finished cut through subtractRange, so the list stays sorted by start between calls. The menu
// validation reads the same two flags to offer one kind of marking at a time.
std::vector<ScrubberRange> mergeRanges(std::vector<ScrubberRange> ranges) {
    if (ranges.size() < 2)
        return ranges;
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const ScrubberRange& a, const ScrubberRange& b) { return a.lower < b.lower; });
    std::vector<ScrubberRange> merged;
    ScrubberRange current = ranges.front();
    for (auto it = ranges.begin() + 1; it != ranges.end(); ++it) {
        // Sorting first means a range can only join the one being built. With [1, 3] and [3, 5]
        // the touching ends give [1, 5]; the max below matters for a contained range, as [2, 4]
        // inside [1, 9] must not shorten it.
        if (it->lower <= current.upper) {
            current.upper = std::max(current.upper, it->upper);
        } else {
            merged.push_back(current);
            current = *it;
        }
    }
    merged.push_back(current);
    return merged;
}

std::vector<ScrubberRange> subtractRange(const std::vector<ScrubberRange>& ranges, ScrubberRange cut) {
    const double a = cut.lower, b = cut.upper;
    std::vector<ScrubberRange> result;
    for (const ScrubberRange& range : ranges) {
        const double s = range.lower, e = range.upper;
        // The comparisons are strict, so a range that only touches the cut falls through to a
        // later branch: [1, 2] with cut [2, 4] reaches the last one and comes out as [1, 2] again.
        if (e < a || s > b) {
            result.push_back(range);
        } else if (s < a && e > b) {
            // A cut inside a range splits it: [1, 9] with cut [3, 5] leaves [1, 3] and [5, 9], in
            // that order, which keeps the result sorted.
            result.push_back({s, a});
            result.push_back({b, e});
        } else if (s >= a && e <= b) {
            // wholly cut out
        } else if (s >= a && e > b) {
            result.push_back({b, e});
        } else {
            result.push_back({s, a});
        }
    }
    return result;
}

namespace {

// Both ends of `half` hold the first click. After a click at 4, one at 9 gives [4, 9] and one at 2
// gives [2, 4], so lower never exceeds upper.
ScrubberRange completed(ScrubberRange half, double time) {
    return half.lower < time ? ScrubberRange{half.lower, time} : ScrubberRange{time, half.upper};
}

} // namespace

void SelectionMarks::markSelectionPoint(bool deselect, double time) {
    if (!deselect) {
        if (!isSelecting_) {
            selectedRange_ = {time, time};
            isSelecting_ = true;
            return;
        }
        selectedRange_ = completed(selectedRange_, time);
        isSelecting_ = false;
        selectedRanges_.push_back(selectedRange_);
        selectedRanges_ = mergeRanges(std::move(selectedRanges_));
        return;
    }
    if (selectedRanges_.empty())
        return;
    if (!isSelectingCut_) {
        cutRange_ = {time, time};
        isSelectingCut_ = true;
        return;
    }
    cutRange_ = completed(cutRange_, time);
    isSelectingCut_ = false;
    selectedRanges_ = subtractRange(selectedRanges_, cutRange_);
}

// Assigning a fresh object also drops a half-made selection or cut, so the next click starts a new
// range.
void SelectionMarks::reset() {
    *this = SelectionMarks();
}

ScrubberMenuValidation validateScrubberMenuItem(ScrubberMenuItem item, const SelectionMarks& marks,
                                                bool oneVideoSelected) {
    if (item == ScrubberMenuItem::selection) {
        // While a cut waits for its second click this item is disabled, and the empty title leaves
        // its text alone. The deselection item does the same during a half-made selection.
        if (marks.isSelectingCut())
            return {false, {}};
        return {oneVideoSelected,
                marks.isSelecting()
                    ? QCoreApplication::translate("camdeck::ScrubberView", "End Selection")
                    : QCoreApplication::translate("camdeck::ScrubberView", "Start Selection")};
    }
    if (item == ScrubberMenuItem::deselection) {
        if (marks.isSelecting())
            return {false, {}};
        return {oneVideoSelected,
                marks.isSelectingCut()
                    ? QCoreApplication::translate("camdeck::ScrubberView", "End Deselection")
                    : QCoreApplication::translate("camdeck::ScrubberView", "Start Deselection")};
    }
    return {false, {}};
}

} // namespace camdeck
