// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportDamagedFiles.h"

#include "export/ExportLayout.h"
#include "media/DamagedFileCard.h"
#include "media/LayerTransform.h"
#include "media/YuvOverlayImage.h"

#include <QImage>
#include <QPainter>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

extern "C" {
#include <libavutil/frame.h>
}

namespace camdeck {

namespace {

// Paints a placeholder card over an output frame wherever a camera file left no pictures. For a
// frame, draw picks the files whose range holds the composition time, tileOf finds the rectangle
// on the canvas, and card supplies the prepared image that is blended there. The file list and the
// composition stay fixed after construction. Only the card cache changes, under the mutex, so
// const calls can share one instance across threads. makeDamagedFileOverlay wraps such an instance
// in a callable, and chainedOverlays joins two callables into one.
class DamagedFileCards {
public:
    DamagedFileCards(std::vector<ExportDamagedFile> files, media::VideoComposition video)
        : files_(std::move(files)), video_(std::move(video)) {}

    void draw(const media::OutputFrameMoment& moment, AVFrame& canvas) const {
        std::set<int> drawn;
        for (const ExportDamagedFile& file : files_) {
            // The range is tested before the insert, so an entry that does not apply now leaves
            // its track free for a later one. If two ranges of a track overlap, the earlier entry
            // in the list wins.
            if (!file.range.containsTime(moment.compositionTime) || !drawn.insert(file.trackID).second)
                continue;
            if (const std::optional<media::PixelRect> tile = tileOf(file.trackID, moment, canvas))
                card(file, *tile)->blendInto(canvas, {tile->x, tile->y});
        }
    }

private:
    std::optional<media::PixelRect> tileOf(int trackID, const media::OutputFrameMoment& moment,
                                           const AVFrame& canvas) const {
        // A reported layer settles the answer: if its tile is empty nothing is drawn, and the
        // composition is not asked.
        for (const media::LayerSource& layer : moment.layers)
            if (layer.trackID == trackID)
                return layer.tile.isEmpty() ? std::nullopt : std::optional(layer.tile);
        // A track without a single picture has nothing to decode, so the pipeline reports no layer for
        // it: its tile is where its layer puts a picture of unknown size, one cell of the layout.
        const media::VideoCompositionInstruction* instruction = video_.instructionAt(moment.compositionTime);
        if (!instruction)
            return std::nullopt;
        for (const media::VideoCompositionLayerInstruction& layer : instruction->layerInstructions)
            if (layer.trackID == trackID)
                return media::placedRect(layer.transform, exportTileSize, video_.renderSize,
                                         {canvas.width, canvas.height});
        return std::nullopt;
    }

    // Drawn once per file and tile size, on whichever chunk's thread first needs it.
    std::shared_ptr<const media::YuvOverlayImage> card(const ExportDamagedFile& file,
                                                       media::PixelRect tile) const {
        // Every input the painting depends on is in the key, so a cached card can stand in for a
        // fresh one.
        const auto key = std::tuple(file.fileName, file.missing, tile.width, tile.height);
        {
            const std::lock_guard lock(mutex_);
            if (const auto it = cards_.find(key); it != cards_.end())
                return it->second;
        }
        // Painting happens outside the lock so that other threads can fetch their cards meanwhile.
        // The price is that two threads may paint the same card at once.
        QImage image(tile.width, tile.height, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        paintDamagedFilePlaceholder(painter, image.rect(), file.fileName, file.missing);
        painter.end();
        auto prepared = std::make_shared<const media::YuvOverlayImage>(image);
        const std::lock_guard lock(mutex_);
        // Clearing drops only the cache's own references; a card being blended on another thread
        // lives on through its shared pointer.
        if (cards_.size() >= 16) // a few cameras of a few minutes at once
            cards_.clear();
        // If another thread stored this key first, emplace keeps that entry and the image painted
        // here is dropped.
        return cards_.emplace(key, std::move(prepared)).first->second;
    }

    std::vector<ExportDamagedFile> files_;
    media::VideoComposition video_;
    mutable std::mutex mutex_;
    mutable std::map<std::tuple<QString, bool, int, int>, std::shared_ptr<const media::YuvOverlayImage>>
        cards_;
};

} // namespace

media::FrameOverlay makeDamagedFileOverlay(std::vector<ExportDamagedFile> files,
                                           const media::VideoComposition& video) {
    // An empty callable lets chainedOverlays leave this step out altogether.
    if (files.empty())
        return {};
    // The mutex makes the class uncopyable, so copies of the callable share one instance, and with
    // it one cache.
    auto cards = std::make_shared<const DamagedFileCards>(std::move(files), video);
    return [cards](const media::OutputFrameMoment& moment, AVFrame& canvas) {
        cards->draw(moment, canvas);
        return true;
    };
}

media::FrameOverlay chainedOverlays(media::FrameOverlay first, media::FrameOverlay second) {
    // With both empty this returns the empty second one.
    if (!first || !second)
        return first ? first : second;
    return [first, second](const media::OutputFrameMoment& moment, AVFrame& canvas) {
        // When the first overlay returns false, the second is not run and the chain returns false.
        return first(moment, canvas) && second(moment, canvas);
    };
}

} // namespace camdeck
