// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export's timeline arithmetic, free of files: minute slots as long as each minute's longest camera
// file with every file ending at its slot's end, and selection ranges joined back to back.

#include "library/Camera.h"
#include "media/MediaTime.h"
#include "media/MediaTimeRange.h"

#include <cstdint>
#include <vector>

namespace camdeck {

// One existing camera file of a minute. A file without a video track still lengthens its slot (by its
// duration, zero for an unreadable file) but gets no footage on the timeline.
struct SlotFile {
    Camera camera = Camera::front;
    media::MediaTime duration = media::MediaTime::zero();
    bool hasTracks = true;
    // Cut off before its index: what was written is the start of the minute, so it goes at the start
    // of its slot (as in playback), and the rest of the slot is damaged.
    bool cutOff = false;
};

struct SlotPlacement {
    Camera camera = Camera::front;
    media::MediaTime at;       // where the file's first frame goes on the timeline
    media::MediaTime duration; // how much of the file is inserted (all of it)
};

// A stretch of a camera's slot that its file leaves without pictures although the car recorded it:
// the file is missing (while the camera recorded other minutes), empty or not video (the whole slot),
// or cut off (past its end).
struct SlotDamage {
    Camera camera = Camera::front;
    media::MediaTimeRange range;
    bool missing = false;
};

struct MinuteSlot {
    media::MediaTime start;
    media::MediaTime end;
    std::vector<SlotPlacement> placements;
    std::vector<SlotDamage> damage;
};

struct SlotTimeline {
    std::int32_t timeScale = 0; // every time below is in this scale
    std::int64_t total = 0;     // the timeline's length in ticks of timeScale
    std::vector<MinuteSlot> minuteSlots;
};

// Lays the minutes end to end. The timeline's time scale is the finest among the files' durations
// (`fallbackTimeScale` when there is no file), so files of different time scales still line up; files of
// one time scale, as the car writes them, are placed by their raw duration values.
SlotTimeline layOutMinuteSlots(const std::vector<std::vector<SlotFile>>& minutes,
                               std::int32_t fallbackTimeScale);

// A closed selection range in seconds of the video's timeline.
struct SecondsRange {
    double lower = 0;
    double upper = 0;
    bool operator==(const SecondsRange&) const = default;
};

struct RangePiece {
    media::MediaTimeRange source; // on the whole video's timeline
    media::MediaTime at;          // where it starts in the exported movie
};

struct JoinedRanges {
    std::vector<RangePiece> pieces;
    media::MediaTime duration; // of the exported movie
};

// The ranges in the given order, each starting where the one before ended, in ticks of `timeScale`. A
// range whose upper bound lies before its lower bound covers nothing and is left out.
JoinedRanges joinRangesBackToBack(const std::vector<SecondsRange>& ranges, std::int32_t timeScale);

} // namespace camdeck
