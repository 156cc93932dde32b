// SPDX-License-Identifier: GPL-3.0-or-later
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

    // A track's picture for one output time: the decoded frame, or the same already brought to its
    // place's size by prepare().
    struct LayerPicture {
        const AVFrame* frame = nullptr; // null where the track shows nothing (a gap)
        VideoSize sourceSize;           // the size the layer's transform applies to
        static LayerPicture of(const AVFrame* frame) {
            return frame ? LayerPicture{frame, {frame->width, frame->height}} : LayerPicture{};
        }
    };
    struct PreparedPicture {
        SharedFrame frame;
        VideoSize sourceSize;
        MediaTime trackTime; // where the shown frame starts on its track; invalid without one
    };
    using FrameLookup = std::function<LayerPicture(int trackID)>;

    // Fills `canvas` (writable, output size, YUV 4:2:0) with the picture at `time`. False when a frame
    // could not be converted.
    bool render(MediaTime time, const FrameLookup& frameForTrack, AVFrame& canvas);

    // Scales and converts a track's frame to the size and format it takes on the canvas at `time`, so
    // that render() only copies it. Meant for the track's own decode thread, with its own scaler;
    // the frame itself comes back when it needs nothing, or on failure (render then tries again).
    PreparedPicture prepare(int trackID, MediaTime time, SharedFrame frame, FrameScaler& scaler) const;

    // Where a track's picture of `source` size sits on the canvas at `time` (output size, before
    // clipping to the canvas); none where the track has no layer then.
    std::optional<PixelRect> placementOf(int trackID, MediaTime time, VideoSize source) const;

    const VideoComposition& composition() const { return composition_; }
    VideoSize outputSize() const { return outputSize_; }

private:
    struct LayerScratch {
        FrameScaler scaler;
        FramePtr scaled;
    };

    bool drawLayer(const VideoCompositionLayerInstruction& layer, const LayerPicture& picture,
                   AVFrame& canvas);
    std::optional<PixelRect> placement(const VideoCompositionLayerInstruction& layer, VideoSize source) const;
    const AVFrame* pictureAtSize(LayerScratch& scratch, const AVFrame& frame, VideoSize size);

    VideoComposition composition_;
    VideoSize outputSize_;
    std::map<int, LayerScratch> scratch_;
};

// Fills a whole 4:2:0 full-range canvas with one colour.
void fillCanvas(AVFrame& canvas, RgbaColor color);

} // namespace camdeck::media
