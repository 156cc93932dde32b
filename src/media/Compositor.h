#pragma once
// Draws one picture of a video composition: the instruction's background, then every layer's frame where
// its transform puts it, the first layer on top. Tiles at scale 1 are plain plane copies; other scales go
// through libswscale. The canvas is 4:2:0 full-range YUV, the car's own range, so nothing is lost on the
// way from the camera files to the encoder.

#include "media/FFmpegHandles.h"
#include "media/FrameScaler.h"
#include "media/VideoComposition.h"

#include <functional>
#include <map>

namespace camdeck::media {

class Compositor {
public:
    // Renders at `outputSize`, a scaled copy of the composition's render size (they may be equal).
    Compositor(VideoComposition composition, VideoSize outputSize);

    // The frame on screen at the time for a track, or null where the track has no picture (a gap).
    using FrameLookup = std::function<const AVFrame*(int trackID)>;

    // Fills `canvas` (writable, output size, YUV 4:2:0) with the picture at `time`. False when a frame
    // could not be converted.
    bool render(MediaTime time, const FrameLookup& frameForTrack, AVFrame& canvas);

    const VideoComposition& composition() const { return composition_; }
    VideoSize outputSize() const { return outputSize_; }

private:
    struct LayerScratch {
        FrameScaler scaler;
        FramePtr scaled;
    };

    bool drawLayer(const VideoCompositionLayerInstruction& layer, const AVFrame& frame, AVFrame& canvas);
    const AVFrame* pictureAtSize(LayerScratch& scratch, const AVFrame& frame, VideoSize size);

    VideoComposition composition_;
    VideoSize outputSize_;
    std::map<int, LayerScratch> scratch_;
};

// Fills a whole 4:2:0 full-range canvas with one colour.
void fillCanvas(AVFrame& canvas, RgbaColor color);

} // namespace camdeck::media
