// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportTimeline.h"

#include <algorithm>
#include <set>

namespace camdeck {

namespace {

// Works out where camera files and selected ranges go on a timeline, using numbers alone.
// layOutMinuteSlots() first settles one time scale and the set of cameras seen in any minute, then
// walks the minutes with a running total that ends one slot and starts the next, filling each slot
// with placements and damage. joinRangesBackToBack() is independent of it and packs ranges against
// a moving cursor.
std::int32_t finestTimeScale(const std::vector<std::vector<SlotFile>>& minutes, std::int32_t fallback) {
    std::int32_t scale = 0;
    for (const auto& files : minutes) {
        for (const SlotFile& file : files) {
            if (file.duration.isValid()) {
                scale = std::max(scale, file.duration.timeScale);
            }
        }
    }
    return scale > 0 ? scale : fallback;
}

} // namespace

SlotTimeline layOutMinuteSlots(const std::vector<std::vector<SlotFile>>& minutes,
                               std::int32_t fallbackTimeScale) {
    SlotTimeline timeline;
    timeline.timeScale = finestTimeScale(minutes, fallbackTimeScale);
    const std::int32_t scale = timeline.timeScale;
    std::set<Camera> recording; // a camera without a file in a minute misses it
    for (const auto& files : minutes)
        for (const SlotFile& file : files)
            recording.insert(file.camera);
    for (const auto& files : minutes) {
        MinuteSlot slot;
        slot.start = media::MediaTime(timeline.total, scale);
        std::int64_t longest = 0;
        for (const SlotFile& file : files) {
            if (file.duration.isValid()) {
                longest = std::max(longest, file.duration.convertScale(scale).value);
            }
        }
        // From here on, total is the end of this slot; the placements below count back from it.
        timeline.total += longest;
        slot.end = media::MediaTime(timeline.total, scale);
        const media::MediaTimeRange whole = media::MediaTimeRange::fromStartEnd(slot.start, slot.end);
        for (const Camera camera : recording) {
            // A minute in which no file has a length makes an empty slot, so there is no stretch
            // to report as damaged.
            if (longest > 0 &&
                std::ranges::none_of(files, [&](const SlotFile& f) { return f.camera == camera; }))
                slot.damage.push_back({camera, whole, true});
        }
        for (const SlotFile& file : files) {
            if (!file.hasTracks || !file.duration.isValid()) {
                if (longest > 0)
                    slot.damage.push_back({file.camera, whole, false});
                continue;
            }
            const std::int64_t length = file.duration.convertScale(scale).value;
            // With a slot from 36000 to 72000, a file of 35400 ticks goes at 36600. Cut off, it
            // goes at 36000 and 71400 to 72000 is damage. The gap before a file that is merely
            // shorter is not recorded.
            const std::int64_t at = file.cutOff ? slot.start.value : timeline.total - length;
            slot.placements.push_back(
                {file.camera, media::MediaTime(at, scale), media::MediaTime(length, scale)});
            if (file.cutOff && length < longest)
                slot.damage.push_back(
                    {file.camera,
                     media::MediaTimeRange::fromStartEnd(media::MediaTime(at + length, scale), slot.end),
                     false});
        }
        timeline.minuteSlots.push_back(std::move(slot));
    }
    return timeline;
}

JoinedRanges joinRangesBackToBack(const std::vector<SecondsRange>& ranges, std::int32_t timeScale) {
    JoinedRanges joined;
    media::MediaTime cursor(0, timeScale);
    for (const SecondsRange& range : ranges) {
        const media::MediaTime start = media::MediaTime::fromSeconds(range.lower, timeScale);
        const media::MediaTime end = media::MediaTime::fromSeconds(range.upper, timeScale);
        // Equal bounds pass this test and give a piece of zero length.
        if (!start.isValid() || !end.isValid() || end < start) {
            continue;
        }
        // Taken from the rounded ends, so pieces meet exactly: at scale 600, 10–20 s and 30–45 s
        // give 6000 and 9000 ticks, placed at 0 and 6000.
        const media::MediaTime length = end - start;
        joined.pieces.push_back({{start, length}, cursor});
        cursor = cursor + length;
    }
    joined.duration = media::MediaTime::fromSeconds(cursor.seconds(), timeScale);
    return joined;
}

} // namespace camdeck
