// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a player plays: a snapshot of a composition, taken when the item is made. Callers that need to
// know more about an item (which camera it shows) derive from it.

#include "media/Composition.h"
#include "media/MediaTime.h"

namespace camdeck::media {

class PlayerItem {
public:
    explicit PlayerItem(Composition composition) : composition_(std::move(composition)) {}
    virtual ~PlayerItem() = default;

    const Composition& asset() const { return composition_; }
    MediaTime duration() const { return composition_.duration(); }
    // The track that is shown: the composition's first; none for a composition without tracks.
    const CompositionTrack* videoTrack() const {
        return composition_.tracks().empty() ? nullptr : &composition_.tracks().front();
    }

private:
    Composition composition_;
};

} // namespace camdeck::media
