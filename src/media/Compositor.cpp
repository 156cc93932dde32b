// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace camdeck::media {

namespace {

// Draws one output picture in planar 4:2:0. render() looks up the instruction for the time,
// collects a picture per layer, paints the background if the layers leave some of the canvas
// uncovered, and then draws the layers from the bottom up. prepare() can do the scaling ahead of
// time, in which case render() finds a picture of the right size and just copies planes; otherwise
// pictureAtSize() scales into a buffer kept per track. Both routes rely on placement() applied to
// the source size, so that they arrive at the same rectangle.
std::uint8_t byteOf(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
}

void fillPlane(std::uint8_t* data, int linesize, int width, int height, std::uint8_t value) {
    for (int y = 0; y < height; ++y) {
        // Row by row, because linesize may be larger than the width: the bytes between them are
        // padding, not picture.
        std::memset(data + static_cast<std::ptrdiff_t>(y) * linesize, value, static_cast<std::size_t>(width));
    }
}

void copyPlane(const std::uint8_t* source, int sourceLinesize, std::uint8_t* destination,
               int destinationLinesize, int width, int height) {
    for (int y = 0; y < height; ++y) {
        std::memcpy(destination + static_cast<std::ptrdiff_t>(y) * destinationLinesize,
                    source + static_cast<std::ptrdiff_t>(y) * sourceLinesize,
                    static_cast<std::size_t>(width));
    }
}

bool copiesDirectly(const AVFrame& frame) {
    // Both formats have the same plane layout, so the range decides. Limited-range samples need
    // their values converted and cannot be copied as they are.
    return (frame.format == AV_PIX_FMT_YUVJ420P || frame.format == AV_PIX_FMT_YUV420P) && isFullRange(frame);
}

} // namespace

void fillCanvas(AVFrame& canvas, RgbaColor c) {
    // Full-range BT.601, the matrix the camera files use.
    const double y = 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue;
    // Chroma is centred on 0.5, which byteOf() rounds to 128. Pure red gives Y 76, U 84 and V 255.
    const double u = -0.168736 * c.red - 0.331264 * c.green + 0.5 * c.blue + 0.5;
    const double v = 0.5 * c.red - 0.418688 * c.green - 0.081312 * c.blue + 0.5;
    // Rounded up so that an odd last column or row still has chroma: a width of 5 needs 3 chroma
    // samples.
    const int chromaWidth = (canvas.width + 1) / 2;
    const int chromaHeight = (canvas.height + 1) / 2;
    fillPlane(canvas.data[0], canvas.linesize[0], canvas.width, canvas.height, byteOf(y));
    fillPlane(canvas.data[1], canvas.linesize[1], chromaWidth, chromaHeight, byteOf(u));
    fillPlane(canvas.data[2], canvas.linesize[2], chromaWidth, chromaHeight, byteOf(v));
}

Compositor::Compositor(VideoComposition composition, VideoSize outputSize)
    : composition_(std::move(composition)), outputSize_(outputSize) {}

bool Compositor::render(MediaTime time, const FrameLookup& frameForTrack, AVFrame& canvas) {
    const VideoCompositionInstruction* instruction = composition_.instructionAt(time);
    if (!instruction) {
        fillCanvas(canvas, RgbaColor{});
        return true;
    }
    const auto& layers = instruction->layerInstructions;
    std::vector<LayerPicture> pictures;
    std::vector<PixelRect> covered;
    for (const VideoCompositionLayerInstruction& layer : layers) {
        // Pushed even when the track shows nothing, so that pictures[i] always belongs to
        // layers[i] in the drawing loop below.
        pictures.push_back(frameForTrack(layer.trackID));
        if (pictures.back().frame) {
            if (const auto rect = placement(layer, pictures.back().sourceSize)) {
                // Clipped to the canvas first, so that parts of a layer hanging over the edge do
                // not count towards covering it.
                covered.push_back(intersected(*rect, {0, 0, canvas.width, canvas.height}));
            }
        }
    }
    // Four tiles cover the whole canvas; painting the background under them only costs memory bandwidth.
    if (!coversCanvas(covered, {canvas.width, canvas.height})) {
        fillCanvas(canvas, instruction->backgroundColor);
    }
    for (std::size_t i = layers.size(); i-- > 0;) { // bottom layer first
        if (pictures[i].frame && !drawLayer(layers[i], pictures[i], canvas)) {
            return false;
        }
    }
    return true;
}

std::optional<PixelRect> Compositor::placement(const VideoCompositionLayerInstruction& layer,
                                               VideoSize source) const {
    // The transform works in the composition's render size; the output size is passed along so the
    // rectangle comes out in canvas pixels.
    return placedRect(layer.transform, source, composition_.renderSize, outputSize_);
}

std::optional<PixelRect> Compositor::placementOf(int trackID, MediaTime time, VideoSize source) const {
    if (const VideoCompositionInstruction* instruction = composition_.instructionAt(time))
        for (const VideoCompositionLayerInstruction& layer : instruction->layerInstructions)
            if (layer.trackID == trackID)
                return placement(layer, source);
    return std::nullopt;
}

Compositor::PreparedPicture Compositor::prepare(int trackID, MediaTime time, SharedFrame frame,
                                                FrameScaler& scaler) const {
    // Read before the frame is moved away. The caller has to pass this size on with the scaled
    // picture, because the layer's transform applies to it and not to the size after scaling.
    const VideoSize source{frame ? frame->width : 0, frame ? frame->height : 0};
    const VideoCompositionInstruction* instruction = composition_.instructionAt(time);
    if (!frame || !instruction) {
        return {std::move(frame), source, {}};
    }
    for (const VideoCompositionLayerInstruction& layer : instruction->layerInstructions) {
        if (layer.trackID != trackID) {
            continue;
        }
        const std::optional<PixelRect> placed = placement(layer, source);
        // No visible place, or already the right size and format: the frame goes back unchanged,
        // without a copy.
        if (!placed ||
            (placed->width == source.width && placed->height == source.height && copiesDirectly(*frame))) {
            break;
        }
        FramePtr scaled = makePictureFrame(placed->width, placed->height, AV_PIX_FMT_YUV420P, true);
        // Works with the caller's scaler and a fresh frame instead of scratch_, which belongs to
        // render(); a decode thread can therefore run this without touching the buffers used for
        // drawing.
        if (scaled && scaler.scale(*frame, *scaled)) {
            return {shareFrame(std::move(scaled)), source, {}};
        }
        break;
    }
    return {std::move(frame), source, {}};
}

const AVFrame* Compositor::pictureAtSize(LayerScratch& scratch, const AVFrame& frame, VideoSize size) {
    // The usual way out for a picture from prepare(). The returned pointer is then the caller's
    // own frame, so it lives only as long as that does.
    if (frame.width == size.width && frame.height == size.height && copiesDirectly(frame)) {
        return &frame;
    }
    // The buffer is kept from picture to picture and replaced only when the size changes. Its
    // contents last until the next scaling for the same track, so drawLayer() copies them at once.
    if (!scratch.scaled || scratch.scaled->width != size.width || scratch.scaled->height != size.height) {
        scratch.scaled = makePictureFrame(size.width, size.height, AV_PIX_FMT_YUV420P, true);
        if (!scratch.scaled) {
            return nullptr;
        }
    }
    return scratch.scaler.scale(frame, *scratch.scaled) ? scratch.scaled.get() : nullptr;
}

bool Compositor::drawLayer(const VideoCompositionLayerInstruction& layer, const LayerPicture& layerPicture,
                           AVFrame& canvas) {
    const std::optional<PixelRect> placed = placement(layer, layerPicture.sourceSize);
    // A layer with no place, or one wholly off the canvas, has nothing to draw; that is success,
    // not a failed conversion.
    if (!placed) {
        return true;
    }
    const PixelRect visible = intersected(*placed, {0, 0, canvas.width, canvas.height});
    if (visible.isEmpty()) {
        return true;
    }
    const AVFrame* picture =
        pictureAtSize(scratch_[layer.trackID], *layerPicture.frame, {placed->width, placed->height});
    if (!picture) {
        return false;
    }
    // Every edge is even, so the chroma planes are exactly half of the luma rectangle.
    const int offsetX = visible.x - placed->x;
    // How far into the scaled picture the visible part begins. A layer placed at x = -100 is
    // visible from 0, so copying starts 100 luma samples in, and 50 in the chroma planes after the
    // shift.
    const int offsetY = visible.y - placed->y;
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const std::uint8_t* source =
            picture->data[plane] + static_cast<std::ptrdiff_t>(offsetY >> shift) * picture->linesize[plane] +
            (offsetX >> shift);
        std::uint8_t* destination = canvas.data[plane] +
                                    static_cast<std::ptrdiff_t>(visible.y >> shift) * canvas.linesize[plane] +
                                    (visible.x >> shift);
        copyPlane(source, picture->linesize[plane], destination, canvas.linesize[plane],
                  visible.width >> shift, visible.height >> shift);
    }
    return true;
}

} // namespace camdeck::media
