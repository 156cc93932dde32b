// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the tracks of a composition are drawn onto one canvas: its size, the frame rate of the output, and
// instructions that give, for a time range, the background colour and one layer per drawn track.

#include "media/FrameSchedule.h"
#include "media/LayerTransform.h"
#include "media/MediaTime.h"
#include "media/MediaTimeRange.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace camdeck::media {

// Components 0..1 in generic RGB.
struct RgbaColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const RgbaColor&) const = default;
};

struct VideoCompositionLayerInstruction {
    int trackID = 0;          // a track of the composition
    LayerTransform transform; // set at time zero and kept for the whole range
};

struct VideoCompositionInstruction {
    MediaTimeRange timeRange;
    RgbaColor backgroundColor;
    // The first layer is drawn on top. A track without a layer here is not drawn.
    std::vector<VideoCompositionLayerInstruction> layerInstructions;
};

struct VideoComposition {
    VideoSize renderSize;
    MediaTime frameDuration;
    std::vector<VideoCompositionInstruction> instructions;
    // The output frames, when not simply one every frameDuration over the whole composition (the
    // recording's own frames, a timelapse); frameDuration then only names the nominal rate.
    std::shared_ptr<const FrameSchedule> schedule;

    // The instruction covering `time`, or null.
    const VideoCompositionInstruction* instructionAt(MediaTime time) const;
};

} // namespace camdeck::media
