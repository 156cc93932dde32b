// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An editable timeline of video tracks; each track is a list of segments that show a range of a
// source file's track at a place on the timeline. Stretches nobody inserted into are empty segments:
// they show nothing.

#include "media/Asset.h"
#include "media/MediaTime.h"
#include "media/MediaTimeRange.h"

#include <list>
#include <optional>
#include <string>
#include <vector>

namespace camdeck::media {

struct CompositionSegment {
    std::string sourcePath;         // empty for an empty segment
    std::string parameterSetSource; // Asset::parameterSetSource() of a cut-off source
    int sourceTrackID = 0;
    int sourceStreamIndex = -1;
    VideoSize sourceNaturalSize;
    MediaTimeRange sourceRange; // in the source track's time
    MediaTimeRange targetRange; // on the composition's timeline; as long as sourceRange

    bool isEmpty() const { return sourcePath.empty(); }
    // The source time shown at `time` on the timeline.
    MediaTime sourceTime(MediaTime time) const { return sourceRange.start + (time - targetRange.start); }
    MediaTime targetTime(MediaTime sourceTime) const {
        return targetRange.start + (sourceTime - sourceRange.start);
    }
};

class CompositionTrack {
public:
    explicit CompositionTrack(int trackID) : trackID_(trackID) {}

    int trackID() const { return trackID_; }
    const std::vector<CompositionSegment>& segments() const { return segments_; }
    // From zero to the end of the last segment.
    MediaTimeRange timeRange() const;
    bool isEmpty() const; // no media at all (only empty segments, or none)
    // The size of the first non-empty segment's source, zero without one.
    VideoSize naturalSize() const;

    // Inserts `range` of the asset's track `sourceTrackID` at `at`: later media moves back by the
    // range's duration; inserting past the end leaves an empty segment in between. The range is
    // clipped to the source track's own range. Returns an error text, or none on success.
    std::optional<std::string> insertTimeRange(MediaTimeRange range, const Asset& asset, int sourceTrackID,
                                               MediaTime at);
    // Ends the track no earlier than `end`: an empty segment fills the stretch after its last segment.
    void padTo(MediaTime end);
    // The segment shown at `time` (empty ones included); none before zero or at/after the end.
    const CompositionSegment* segmentAt(MediaTime time) const;
    // Index of that segment in segments(); -1 when none.
    int segmentIndexAt(MediaTime time) const;

private:
    void splitAt(MediaTime time);
    int trackID_;
    std::vector<CompositionSegment> segments_;
};

class Composition {
public:
    // A new empty video track. `preferredTrackID` 0 lets the composition choose; a taken id gives null.
    CompositionTrack* addMutableTrack(int preferredTrackID = 0);
    void removeTrack(int trackID);
    CompositionTrack* trackWithID(int trackID);
    const CompositionTrack* trackWithID(int trackID) const;
    const std::list<CompositionTrack>& tracks() const { return tracks_; }
    std::list<CompositionTrack>& tracks() { return tracks_; }
    // The end of the longest track; zero without tracks.
    MediaTime duration() const;

private:
    std::list<CompositionTrack> tracks_; // a list keeps track references stable as tracks come and go
};

} // namespace camdeck::media
