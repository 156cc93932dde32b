#pragma once
// Where each camera goes on the 2560 x 1920 export canvas: the 2 x 2 tiles of the player area (front top
// left, back top right, right repeater bottom left, left repeater bottom right) or one camera at double
// size. Pure geometry, in the video composition's coordinates (origin top left, y down).

#include "library/BackCameraVersion.h"
#include "library/Camera.h"
#include "media/Asset.h"
#include "media/LayerTransform.h"

namespace camdeck {

inline constexpr media::VideoSize exportRenderSize{2560, 1920};
inline constexpr media::VideoSize exportTileSize{1280, 960};

// The tile's transform for a 1280 x 960 picture, exactly as the tile table gives it: the translation,
// then the uniform scale (10/9 for the old Model S back camera, else 1). Only meaningful for the four
// real cameras; the back camera without `hasBackVideo` gets no layer at all (see hasExportLayer).
media::LayerTransform tileTransform(Camera camera, bool hasBackVideo, BackCameraVersion backCameraVersion);

// Translation (0, 0) followed by a uniform scale of 2: a 1280 x 960 picture fills the canvas.
media::LayerTransform singleCameraTransform();

// The back camera is drawn only when the video has one.
bool hasExportLayer(Camera camera, bool hasBackVideo);

// Scales a `source` picture uniformly to fit `box` (at `boxX`, `boxY`), centred: how pictures of any
// other size than the car's classic 1280 x 960 are kept inside their tile instead of overlapping the
// neighbours.
media::LayerTransform fitTransform(media::VideoSize source, double boxX, double boxY, double boxWidth,
                                   double boxHeight);

// The transform of `camera` in an export of `exportCamera` for a picture of `sourceSize`: the table's
// placement for 1280 x 960 footage (or an unknown size), fitted into the same tile otherwise.
media::LayerTransform exportLayerTransform(Camera camera, Camera exportCamera, bool hasBackVideo,
                                           BackCameraVersion backCameraVersion, media::VideoSize sourceSize);

} // namespace camdeck
