// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The damaged-file card in exports: where a camera file is damaged, empty or missing, its tile shows
// the card the player shows (media/DamagedFileCard.h) for exactly the stretch the file leaves without
// pictures, drawn over the composited picture of every output frame whose moment falls in it.

#include "media/ExportPipeline.h"
#include "media/MediaTimeRange.h"

#include <QString>
#include <vector>

namespace camdeck {

struct ExportDamagedFile {
    int trackID = 0;
    media::MediaTimeRange range; // on the export's composition
    QString fileName;
    bool missing = false;
};

// Draws the cards; empty when there are none.
media::FrameOverlay makeDamagedFileOverlay(std::vector<ExportDamagedFile> files);

// Both overlays, `first` below `second`; either may be empty.
media::FrameOverlay chainedOverlays(media::FrameOverlay first, media::FrameOverlay second);

} // namespace camdeck
