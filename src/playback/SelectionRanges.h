// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time ranges the user marks on the scrubber for export, in seconds on the video's timeline.

#include <QString>
#include <optional>
#include <vector>

namespace camdeck {

struct ScrubberRange {
    double lower = -1.0;
    double upper = -1.0;
    bool operator==(const ScrubberRange&) const = default;
};

// Sorted by start, with overlapping and touching ranges joined.
std::vector<ScrubberRange> mergeRanges(std::vector<ScrubberRange> ranges);
// `ranges` with `cut` taken out of each.
std::vector<ScrubberRange> subtractRange(const std::vector<ScrubberRange>& ranges, ScrubberRange cut);

// Marking works in two clicks: the first marks one end, the second completes the range (the ends may
// come in either order). A selection adds its range; a deselection cuts its range out of the
// selection and is ignored while nothing is selected.
class SelectionMarks {
public:
    void markSelectionPoint(bool deselect, double time);
    void reset();

    bool isSelecting() const { return isSelecting_; }
    bool isSelectingCut() const { return isSelectingCut_; }
    ScrubberRange selectedRange() const { return selectedRange_; }
    ScrubberRange cutRange() const { return cutRange_; }
    const std::vector<ScrubberRange>& selectedRanges() const { return selectedRanges_; }

private:
    bool isSelecting_ = false;
    ScrubberRange selectedRange_;
    bool isSelectingCut_ = false;
    ScrubberRange cutRange_;
    std::vector<ScrubberRange> selectedRanges_;
};

enum class ScrubberMenuItem { selection, deselection };

struct ScrubberMenuValidation {
    bool enabled = false;
    QString title; // empty: the item keeps its title
};

// Titles and enabling of the scrubber's context menu items. `oneVideoSelected`: exactly one video is
// selected in the list.
ScrubberMenuValidation validateScrubberMenuItem(ScrubberMenuItem item, const SelectionMarks& marks,
                                                bool oneVideoSelected);

} // namespace camdeck
