// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The damaged-file card in exports: where a camera file is damaged, empty or missing, its tile shows
// the card the player shows (media/DamagedFileCard.h) for exactly the stretch the file leaves without
// pictures, drawn over the composited picture of every output frame whose moment falls in it. A camera
// none of whose files can be read keeps its tile too, the card over all of it.

#include "media/ExportPipeline.h"
#include "media/MediaTimeRange.h"
#include "media/VideoComposition.h"

#include <QString>
#include <vector>

namespace camdeck {

struct ExportDamagedFile {
    int trackID = 0;
    media::MediaTimeRange range; // on the export's composition
    QString fileName;
    bool missing = false;
};

// Draws the cards into the tiles `video` (the composition as exported) gives their tracks; empty when
// there are none.
media::FrameOverlay makeDamagedFileOverlay(std::vector<ExportDamagedFile> files,
                                           const media::VideoComposition& video);

// Both overlays, `first` below `second`; either may be empty.
media::FrameOverlay chainedOverlays(media::FrameOverlay first, media::FrameOverlay second);

} // namespace camdeck
