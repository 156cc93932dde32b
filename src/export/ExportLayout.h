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
#include "media/VideoComposition.h"

#include <QString>
#include <optional>
#include <vector>

namespace camdeck {

// How the cameras of an export of every camera share the canvas: the player's grid (2 x 2, or 3 x 2
// with the pillar cameras), the front camera across the top at full width with the others in one row
// below it, or all of them side by side in one row.
enum class ExportLayoutKind { grid, wide, row };

// The words the window and the command line share: "grid", "wide", "row".
QString exportLayoutName(ExportLayoutKind kind);
std::optional<ExportLayoutKind> exportLayoutNamed(const QString& name);

struct TileBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};
struct CameraTile {
    Camera camera;
    TileBox box;
};

// The wide and row layouts at their own scale (the small tiles 1280 x 960): the canvas and each drawn
// camera's box; the back camera only with `hasBackVideo`, the pillar cameras only with six.
struct LayoutCanvas {
    media::VideoSize size;
    std::vector<CameraTile> tiles;
};
LayoutCanvas layoutCanvas(ExportLayoutKind kind, CameraArrangement arrangement, bool hasBackVideo);

// `video` drawn into an output of `size`: scaled uniformly to fit, centred, with black bars where the
// shapes differ (a 16:9 movie of a 4:3 grid). The render size becomes `size`.
media::VideoComposition fittedInto(media::VideoComposition video, media::VideoSize size);

inline constexpr media::VideoSize exportRenderSize{2560, 1920};
inline constexpr media::VideoSize exportTileSize{1280, 960};

// The canvas of an export of `exportCamera`: the arrangement's tiles for `all` (2560 x 1920 or
// 3840 x 1920), 2560 x 1920 for a single camera.
media::VideoSize exportCanvasSize(Camera exportCamera, CameraArrangement arrangement,
                                  ExportLayoutKind kind = ExportLayoutKind::grid, bool hasBackVideo = true);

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
                                           CameraArrangement arrangement = CameraArrangement::fourCameras,
                                           ExportLayoutKind kind = ExportLayoutKind::grid);

} // namespace camdeck
