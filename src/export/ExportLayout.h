// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each camera goes on the export canvas: the tiles of the player area's arrangement (2 x 2 on
// 2560 x 1920: front top left, back top right, right repeater bottom left, left repeater bottom right;
// 3 x 2 on 3840 x 1920 with the pillar cameras: left pillar, front, right pillar on top, left repeater,
// back, right repeater below) or one camera enlarged to 2560 x 1920. Pure geometry, in the video
// composition's coordinates (origin top left, y down).

#include "library/BackCameraVersion.h"
#include "library/CameraArrangement.h"
#include "media/Asset.h"
#include "media/LayerTransform.h"

namespace camdeck {

inline constexpr media::VideoSize exportRenderSize{2560, 1920};
inline constexpr media::VideoSize exportTileSize{1280, 960};

// The canvas of an export of `exportCamera`: the arrangement's tiles for `all` (2560 x 1920 or
// 3840 x 1920), 2560 x 1920 for a single camera.
media::VideoSize exportCanvasSize(Camera exportCamera, CameraArrangement arrangement);

// The tile's transform for a 1280 x 960 picture, exactly as the tile table gives it: the translation,
// then the uniform scale (10/9 for the old Model S back camera, else 1). The back camera without
// `hasBackVideo` gets no layer at all (see hasExportLayer); in the four-camera arrangement the front
// tile then moves to the middle of the top row.
media::LayerTransform tileTransform(Camera camera, bool hasBackVideo, BackCameraVersion backCameraVersion,
                                    CameraArrangement arrangement = CameraArrangement::fourCameras);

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
                                           BackCameraVersion backCameraVersion, media::VideoSize sourceSize,
                                           CameraArrangement arrangement = CameraArrangement::fourCameras);

} // namespace camdeck
