// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The strip of thumbnails under the player: evenly spaced pictures of the scrubber camera, a white
// playhead and the ranges marked for export. Hovering seeks the whole video to the hovered place
// (pausing while the pointer is over the strip); a click marks an end of a selection range, an
// Alt- or Shift-click an end of a range cut out of the selection.

#include "media/ImageGenerator.h"
#include "media/MediaTime.h"
#include "playback/PauseWhileHeld.h"
#include "playback/SelectionRanges.h"

#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace camdeck {

class MultiCameraSession;

struct ScrubberImage {
    QImage image;
    media::MediaTime time; // of the frame that was decoded
    QSizeF size;           // drawn size
};

class ScrubberView : public QWidget {
    Q_OBJECT
public:
    explicit ScrubberView(QWidget* parent = nullptr);
    ~ScrubberView() override;

    MultiCameraSession* delegate = nullptr;
    // The steps of showing and of scheduling the hiding of the player controls.
    std::function<void()> showPlayerControls;
    std::function<void()> scheduleHidePlayerControls;

    // Rebuilds the strip from `composition` (the scrubber camera's) over a timeline of `duration`.
    void makeThumbnails(QSizeF frame, const media::Composition& composition, media::MediaTime duration);
    void cancelAllImageGeneration();
    // The empty strip of no video: black, without thumbnails, playhead or timeline.
    void clear();

    bool blackCanvas() const { return blackCanvas_; }
    void setBlackCanvas(bool black);
    const std::vector<ScrubberImage>& scrubberImages() const { return scrubberImages_; }
    const std::optional<media::MediaTime>& duration() const { return duration_; }
    // The generator of the current thumbnails; a new one for every rebuild.
    const media::ImageGenerator* imageGenerator() const { return assetImageGenerator_.get(); }

    std::optional<double> currentPosition; // playhead x in view points
    void setCurrentPosition(std::optional<double> x);

    bool scrubbing() const { return scrubbing_.held(); }
    void setScrubbing(bool scrubbing);

    const SelectionMarks& marks() const { return marks_; }
    const std::vector<ScrubberRange>& selectedRanges() const { return marks_.selectedRanges(); }
    void markSelectionPoint(bool deselect, double seconds);
    void resetSelection();
    // The context menu's two items mark at the playhead.
    void menuItemSelection();
    void menuItemDeselection();
    QMenu* contextMenu() const { return menu_; }
    void validateMenuItems();

    double secondsForX(double x) const;
    double xForSeconds(double seconds) const;

signals:
    void videoScrubbed(double fraction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void scrubTimerFired();
    void seekToScrubX();
    void fillBar(QPainter& painter, double x, double width, const QColor& colour);

    std::optional<media::MediaTime> duration_;
    // A hover seeks at most every 25 ms: at once, then to the latest place when the timer fires.
    QTimer scrubTimer_;
    double scrubX_ = 0;
    bool scrubPending_ = false;
    PauseWhileHeld scrubbing_;
    SelectionMarks marks_;
    std::unique_ptr<media::ImageGenerator> assetImageGenerator_;
    bool blackCanvas_ = true;
    std::vector<ScrubberImage> scrubberImages_;
    QMenu* menu_ = nullptr;
    QAction* selectionItem_ = nullptr;
    QAction* deselectionItem_ = nullptr;
};

} // namespace camdeck
