// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Composition.h"

#include <algorithm>

namespace camdeck::media {

// Keeps each track as a gapless run of segments starting at time zero, with empty segments
// standing for the gaps. An insertion first calls splitAt() to make its time a segment boundary,
// then moves the later segments back and puts the new one in the opening. Lookups by time scan
// that run, and a track's length is simply the end of its last segment. The composition holds the
// tracks, finds them by id and takes the longest one as its own duration.
MediaTimeRange CompositionTrack::timeRange() const {
    if (segments_.empty()) {
        return {MediaTime::zero(), MediaTime::zero()};
    }
    return MediaTimeRange::fromStartEnd(MediaTime::zero(), segments_.back().targetRange.end());
}

bool CompositionTrack::isEmpty() const {
    // all_of is true for an empty list, so a track without segments counts as empty too.
    return std::all_of(segments_.begin(), segments_.end(), [](const auto& s) { return s.isEmpty(); });
}

VideoSize CompositionTrack::naturalSize() const {
    for (const CompositionSegment& segment : segments_) {
        if (!segment.isEmpty()) {
            return segment.sourceNaturalSize;
        }
    }
    return {};
}

int CompositionTrack::segmentIndexAt(MediaTime time) const {
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (segments_[i].targetRange.containsTime(time)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const CompositionSegment* CompositionTrack::segmentAt(MediaTime time) const {
    const int index = segmentIndexAt(time);
    return index < 0 ? nullptr : &segments_[static_cast<std::size_t>(index)];
}

// Makes `time` a segment boundary: splits the segment it falls inside, or pads the track with an empty
// segment up to it.
void CompositionTrack::splitAt(MediaTime time) {
    const MediaTime end = timeRange().end();
    if (time > end) {
        CompositionSegment gap;
        gap.targetRange = MediaTimeRange::fromStartEnd(end, time);
        // An empty segment has no source, but its source range still gets the same length as its
        // target range, as for other segments.
        gap.sourceRange = gap.targetRange;
        segments_.push_back(gap);
        return;
    }
    const int index = segmentIndexAt(time);
    // Nothing to split when the time is already the start of a segment, or is the very end of the
    // track, where no segment is found.
    if (index < 0 || segments_[static_cast<std::size_t>(index)].targetRange.start == time) {
        return;
    }
    CompositionSegment first = segments_[static_cast<std::size_t>(index)];
    CompositionSegment second = first;
    // Both halves keep showing the same source moments as before. Target 10 to 20 showing source
    // 100 to 110, split at 14, gives 10 to 14 showing 100 to 104, and 14 to 20 showing 104 to 110.
    const MediaTime sourceSplit = first.sourceTime(time);
    first.targetRange = MediaTimeRange::fromStartEnd(first.targetRange.start, time);
    first.sourceRange = MediaTimeRange::fromStartEnd(first.sourceRange.start, sourceSplit);
    second.targetRange = MediaTimeRange::fromStartEnd(time, second.targetRange.end());
    second.sourceRange = MediaTimeRange::fromStartEnd(sourceSplit, second.sourceRange.end());
    segments_[static_cast<std::size_t>(index)] = first;
    segments_.insert(segments_.begin() + index + 1, second);
}

void CompositionTrack::padTo(MediaTime end) {
    if (end.isValid() && end > timeRange().end()) {
        // The end lies past the last segment here, so splitAt() takes its padding branch and cuts
        // nothing.
        splitAt(end);
    }
}

std::optional<std::string> CompositionTrack::insertTimeRange(MediaTimeRange range, const Asset& asset,
                                                             int sourceTrackID, MediaTime at) {
    // The checks all come before splitAt(), so a refused insertion leaves the track as it was.
    if (!range.isValid() || range.isEmpty()) {
        return "the time range to insert is empty or invalid";
    }
    if (!at.isValid() || at < MediaTime::zero()) {
        return "the insertion time is invalid";
    }
    const AssetTrack* source = asset.trackWithID(sourceTrackID);
    if (source == nullptr) {
        return "the asset has no track " + std::to_string(sourceTrackID) + ": " + asset.path();
    }
    if (source->mediaType != MediaType::video) {
        return "the source track is not a video track";
    }
    // Clipping the front does not move the insertion time: asking for source 0 to 10 of a track
    // that starts at 2 places 2 to 10 at the requested time, 8 long.
    const MediaTime start = max(range.start, source->timeRange.start);
    const MediaTime end = min(range.end(), source->timeRange.end());
    if (end <= start) {
        return "the time range lies outside the source track";
    }

    CompositionSegment segment;
    segment.sourcePath = asset.path();
    segment.parameterSetSource = asset.parameterSetSource();
    segment.sourceTrackID = source->trackID;
    segment.sourceStreamIndex = source->streamIndex;
    segment.sourceNaturalSize = source->naturalSize;
    segment.sourceRange = MediaTimeRange::fromStartEnd(start, end);
    segment.targetRange = {at, segment.sourceRange.duration};

    splitAt(at);
    // After the split no segment straddles the insertion time, so the first one starting there or
    // later is the place to insert. Inserting 4 at time 3 into a single segment 0 to 10 leaves 0
    // to 3, new media at 3 to 7, and the rest at 7 to 14. At or past the old end, nothing is found
    // and the segment is appended.
    auto position = std::find_if(segments_.begin(), segments_.end(),
                                 [&](const CompositionSegment& s) { return s.targetRange.start >= at; });
    for (auto later = position; later != segments_.end(); ++later) {
        later->targetRange.start += segment.targetRange.duration;
    }
    segments_.insert(position, segment);
    return std::nullopt;
}

CompositionTrack* Composition::addMutableTrack(int preferredTrackID) {
    int id = preferredTrackID;
    if (id <= 0) {
        id = 1;
        for (const CompositionTrack& track : tracks_) {
            // One above the highest id in use, so gaps are not filled: ids 1 and 4 give 5.
            id = std::max(id, track.trackID() + 1);
        }
    } else if (trackWithID(id) != nullptr) {
        return nullptr;
    }
    return &tracks_.emplace_back(id);
}

void Composition::removeTrack(int trackID) {
    tracks_.remove_if([&](const CompositionTrack& track) { return track.trackID() == trackID; });
}

CompositionTrack* Composition::trackWithID(int trackID) {
    for (CompositionTrack& track : tracks_) {
        if (track.trackID() == trackID) {
            return &track;
        }
    }
    return nullptr;
}

const CompositionTrack* Composition::trackWithID(int trackID) const {
    // The cast is sound because the non-const overload changes nothing; the result is const again
    // on return.
    return const_cast<Composition*>(this)->trackWithID(trackID);
}

MediaTime Composition::duration() const {
    MediaTime end = MediaTime::zero();
    for (const CompositionTrack& track : tracks_) {
        end = max(end, track.timeRange().end());
    }
    return end;
}

} // namespace camdeck::media
