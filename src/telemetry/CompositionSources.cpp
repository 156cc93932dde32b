// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/CompositionSources.h"

namespace camdeck::telemetry {

// Copies every track's segment list at construction, so at() answers by scanning its own lists
// without needing the composition again.
CompositionSources::CompositionSources(const media::Composition& composition) {
    for (const media::CompositionTrack& track : composition.tracks())
        tracks_.push_back(track.segments());
}

std::vector<CompositionSource> CompositionSources::at(media::MediaTime outputTime) const {
    std::vector<CompositionSource> sources;
    // Tracks are scanned in their stored order, which gives callers their preference order: they
    // take the first source that has what they need.
    for (const auto& segments : tracks_)
        for (const media::CompositionSegment& segment : segments)
            if (!segment.isEmpty() && segment.targetRange.containsTime(outputTime))
                sources.push_back(
                    {QString::fromStdString(segment.sourcePath), segment.sourceTime(outputTime)});
    return sources;
}

} // namespace camdeck::telemetry
