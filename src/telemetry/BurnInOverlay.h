// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The date, time and (with telemetry) speed and gear burnt into an export: a translucent band along
// the bottom of each output picture, its text drawn with Qt's painter on an image in the export's
// worker thread and blended into the picture's YUV planes. The date and time are those of the minute
// file on screen: its stamp plus the offset into it. With telemetry, the window's instrument panel
// too, at the export's scale, in the upper left corner of the first track's tile (the front camera,
// or the one camera exported).
//
// Each piece (the band, its two texts, the panel's background and columns) is drawn once per thing
// it shows and kept ready for blending, so a picture whose speed alone changed redraws one column.

#include "media/Composition.h"
#include "media/ExportPipeline.h"
#include "media/YuvOverlayImage.h"
#include "telemetry/CompositionSources.h"
#include "telemetry/InstrumentPanel.h"
#include "telemetry/TelemetryText.h"

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

extern "C" {
struct AVFrame;
}

namespace camdeck::telemetry {

class TelemetryCache;

// The band: the bottom 7.5 % of the picture (never more than a tenth), on even rows for the chroma.
QRect burnInBand(QSize canvas);

// The band's picture: translucent black with the two texts, left and right, in white.
QImage renderBurnInBand(QSize bandSize, const QString& left, const QString& right);

// Blends an ARGB32 premultiplied image into a full-range YUV 4:2:0 picture with its top left at
// `topLeft` (even coordinates). Other picture formats are left alone (false).
bool blendIntoYuv420(AVFrame& frame, const QImage& image, QPoint topLeft);

// The stamp of a camera file from its name ("2024-05-11_12-03-27-front.mp4", also a re-encoded
// "-front-transcoded.mp4" sibling), in the host's zone; invalid for another name.
QDateTime cameraFileStamp(const QString& path);

class BurnInOverlay {
public:
    // `composition` is the export's: its first track (the front camera, or the one camera exported)
    // says which file is on screen, the other tracks stand in where it has none.
    BurnInOverlay(const media::Composition& composition, SpeedUnit unit, TelemetryCache& cache);

    struct Text {
        QString dateTime; // "2024-05-11 12:03:27"; empty in a gap
        QString speed;    // "88 km/h  D"; empty without telemetry
    };
    Text textAt(media::MediaTime outputTime) const;
    // The values of the moment on screen: the first track's file that carries telemetry.
    std::optional<TelemetryValues> valuesAt(media::MediaTime outputTime) const;

    // The instrument panel's layout in a camera's tile, in the canvas's coordinates.
    static InstrumentPanelLayout panelLayout(QRect tile);

    // A drawing of one piece and where its top left goes on the canvas.
    struct Piece {
        QImage image;
        QPoint at;
    };

    // Draws the band onto the canvas and the panel into `panelTile` (the export's frame overlay);
    // `outputTime` is the composition's.
    void draw(media::MediaTime outputTime, QRect panelTile, AVFrame& canvas) const;

private:
    struct FileFacts {
        QDateTime stamp;
        FileTelemetryPtr telemetry;
    };
    // Read once per file, on whichever worker thread first needs it.
    FileFacts factsOf(const QString& path) const;

    CompositionSources sources_;
    SpeedUnit unit_;
    TelemetryCache& cache_;
    mutable std::mutex mutex_;
    mutable std::map<QString, FileFacts> files_;

    struct PreparedPiece {
        std::shared_ptr<const media::YuvOverlayImage> image;
        QPoint at;
    };
    // The piece of `key`, drawn by `render` when not kept; kept pieces are bounded in bytes.
    PreparedPiece prepared(const QString& key, const std::function<Piece()>& render) const;
    void drawBand(const Text& text, AVFrame& canvas) const;
    void drawPanel(const TelemetryValues& values, QRect tile, AVFrame& canvas) const;
    mutable std::map<QString, PreparedPiece> pieces_;
    mutable std::size_t pieceBytes_ = 0;
};

// The tile the panel goes in: that of the composition's first track, else the first drawn one's,
// else the whole canvas.
QRect panelTileOf(const media::OutputFrameMoment& moment, int firstTrackID, QSize canvas);

// The export's frame overlay for `composition`, reading telemetry through the shared cache.
media::FrameOverlay makeBurnInFrameOverlay(const media::Composition& composition, SpeedUnit unit);

} // namespace camdeck::telemetry
