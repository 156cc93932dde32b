// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/ScrubberView.h"

#include "playback/MultiCameraSession.h"
#include "playback/ThumbnailPlan.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace camdeck {

namespace {

constexpr int scrubSeekMs = 25;
// The limit for the images the generator makes. The size they are drawn at comes from the
// thumbnail plan instead.
const QSize thumbnailMaximumSize(640, 480);
const QColor selectionColour(0, 255, 0, 102);
const QColor cutColour(255, 0, 0, 178);

} // namespace

ScrubberView::ScrubberView(QWidget* parent) : QWidget(parent) {
    // Hover scrubbing works with no button held, and Qt reports such moves only with tracking on.
    setMouseTracking(true);
    // Tells Qt that it need not clear the background first. This holds because paintEvent begins
    // by filling the whole area to be repainted with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    scrubTimer_.setSingleShot(true);
    scrubTimer_.setInterval(scrubSeekMs);
    connect(&scrubTimer_, &QTimer::timeout, this, &ScrubberView::scrubTimerFired);

    menu_ = new QMenu(this);
    selectionItem_ = menu_->addAction(tr("Start Selection"), this, &ScrubberView::menuItemSelection);
    // The data tells validateMenuItems which of the two actions it has in hand, since the titles
    // can change.
    selectionItem_->setData(QVariant::fromValue(ScrubberMenuItem::selection));
    deselectionItem_ = menu_->addAction(tr("Start Deselection"), this, &ScrubberView::menuItemDeselection);
    deselectionItem_->setData(QVariant::fromValue(ScrubberMenuItem::deselection));
    connect(menu_, &QMenu::aboutToShow, this, &ScrubberView::validateMenuItems);
}

ScrubberView::~ScrubberView() = default;

void ScrubberView::makeThumbnails(QSizeF frame, const media::Composition& composition,
                                  media::MediaTime duration) {
    blackCanvas_ = false;
    duration_ = duration;
    const ThumbnailPlan plan = thumbnailPlan(frame, duration);

    // The old generator is cancelled while assetImageGenerator_ still refers to it; the next line
    // replaces it.
    cancelAllImageGeneration();
    assetImageGenerator_ = std::make_unique<media::ImageGenerator>(composition);
    assetImageGenerator_->setMaximumSize(thumbnailMaximumSize);
    scrubberImages_.clear();
    // Results arrive on this thread; a generator replaced since then has cancelled them.
    QPointer<ScrubberView> self(this);
    // This plain pointer serves only as a mark of identity. The callback compares it with the
    // current generator and never follows it, so it does no harm once that generator is gone.
    const media::ImageGenerator* generator = assetImageGenerator_.get();
    assetImageGenerator_->generateImagesAsynchronously(
        plan.times, [self, generator, size = plan.size](const media::GeneratedImage& result) {
            if (!self || self->assetImageGenerator_.get() != generator || result.image.isNull())
                return;
            self->scrubberImages_.push_back({result.image, result.actualTime, size});
            self->update();
        });
    update();
}

void ScrubberView::cancelAllImageGeneration() {
    if (assetImageGenerator_)
        assetImageGenerator_->cancelAllImageGeneration();
}

// Returns the strip to its state without a video. The selection marks are left alone;
// resetSelection clears those.
void ScrubberView::clear() {
    cancelAllImageGeneration();
    // A result still on its way belongs to this generator and is dropped with it.
    assetImageGenerator_.reset();
    scrubberImages_.clear();
    // Without a duration, secondsForX and xForSeconds work with a length of 0.
    duration_.reset();
    currentPosition.reset();
    blackCanvas_ = true;
    update();
}

void ScrubberView::setBlackCanvas(bool black) {
    blackCanvas_ = black;
    update();
}

void ScrubberView::setCurrentPosition(std::optional<double> x) {
    currentPosition = x;
    update();
}

double ScrubberView::secondsForX(double x) const {
    return timeForX(x, duration_ ? duration_->seconds() : 0, width());
}

double ScrubberView::xForSeconds(double seconds) const {
    return xForTime(seconds, duration_ ? duration_->seconds() : 0, width());
}

void ScrubberView::fillBar(QPainter& painter, double x, double barWidth, const QColor& colour) {
    painter.fillRect(QRectF(x, 0, barWidth, height()), colour);
}

void ScrubberView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    // A black canvas hides the thumbnails only: the marks and the playhead below are still drawn.
    if (!blackCanvas_) {
        double x = 0;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The images are laid edge to edge in the order they arrived, and their times play no part
        // in it. With a width of 80 they start at 0, 80 and 160.
        for (const ScrubberImage& thumbnail : scrubberImages_) {
            painter.drawImage(QRectF(QPointF(x, 0), thumbnail.size), thumbnail.image);
            x += thumbnail.size.width();
        }
    }
    for (const ScrubberRange& range : marks_.selectedRanges()) {
        const double start = xForSeconds(range.lower);
        const double w = xForSeconds(range.upper) - start;
        // A range is at least 2 pixels wide, so a very short one on a long video can still be
        // seen: one that works out at 0.5 is drawn as 2.
        fillBar(painter, start, w >= 2 ? w : 2, selectionColour);
    }
    // A selection that has only its first point has equal ends; a thin bar shows where it began.
    // The next test does the same for a cut, in red.
    if (marks_.isSelecting() && marks_.selectedRange().lower == marks_.selectedRange().upper)
        fillBar(painter, xForSeconds(marks_.selectedRange().lower), 2, selectionColour);
    if (marks_.isSelectingCut() && marks_.cutRange().lower == marks_.cutRange().upper)
        fillBar(painter, xForSeconds(marks_.cutRange().lower), 2, cutColour);
    // This position is an x in the strip's pixels, not a time in seconds.
    if (currentPosition) {
        painter.setPen(QPen(Qt::white, 2));
        painter.drawLine(QPointF(*currentPosition, 0), QPointF(*currentPosition, height()));
    }
}

void ScrubberView::setScrubbing(bool scrubbing) {
    scrubbing_.setHeld(delegate, scrubbing);
}

void ScrubberView::mouseMoveEvent(QMouseEvent* event) {
    // Moves with a button held are ignored, so only hovering scrubs.
    if (event->buttons() != Qt::NoButton)
        return;
    // Nothing to scrub before a video is loaded.
    if (!delegate || !delegate->videoLoaded())
        return;
    // This call and the next run again on every hover move, so both must bear being repeated.
    setScrubbing(true);
    delegate->beginScrubPreview();
    if (showPlayerControls)
        showPlayerControls();
    scrubX_ = event->position().x();
    // The first move seeks at once; moves within the next 25 ms wait and seek to where the last one went.
    if (scrubTimer_.isActive()) {
        // The x stored above is overwritten by each move. With moves at 0, 10 and 20 ms, the first
        // seeks at once and the timer seeks at 25 ms to where the third one went.
        scrubPending_ = true;
        return;
    }
    seekToScrubX();
    scrubTimer_.start();
}

void ScrubberView::scrubTimerFired() {
    // With no move in the last interval the timer is not started again, so the next move seeks at
    // once.
    if (!scrubPending_)
        return;
    seekToScrubX();
    scrubTimer_.start();
}

void ScrubberView::seekToScrubX() {
    scrubPending_ = false;
    currentPosition = scrubX_;
    // The seek is sent as a share of the width: x = 200 in a strip 800 wide gives 0.25. A width of
    // 0 would mean a division by zero, so then only the playhead moves.
    if (width() > 0)
        emit videoScrubbed(scrubX_ / width());
    update();
}

void ScrubberView::enterEvent(QEnterEvent* event) {
    if (showPlayerControls)
        showPlayerControls();
    QWidget::enterEvent(event);
}

void ScrubberView::leaveEvent(QEvent* event) {
    // Hover scrubbing ends with the pointer leaving the strip: without a click the playhead goes back
    // where the hover found it, then the pause state it found comes back.
    scrubTimer_.stop();
    // With the timer stopped and this flag cleared, no late seek can follow the end of the preview
    // and move the playhead again.
    scrubPending_ = false;
    if (delegate)
        delegate->endScrubPreview(false);
    setScrubbing(false);
    if (scheduleHidePlayerControls)
        scheduleHidePlayerControls();
    QWidget::leaveEvent(event);
}

void ScrubberView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Alt is the usual marking modifier; Shift as well, since window managers often take Alt-clicks.
    const bool deselect = event->modifiers() & (Qt::AltModifier | Qt::ShiftModifier);
    // A click keeps the playhead where the hover took it: at the click.
    if (scrubbing() && delegate) {
        // The click does not wait for the timer: it seeks to its own x first, and only then ends
        // the preview, with true to keep that position.
        scrubTimer_.stop();
        scrubX_ = event->position().x();
        seekToScrubX();
        delegate->endScrubPreview(true);
    }
    // The mark goes where the click was, and it is set even when no scrubbing was under way.
    markSelectionPoint(deselect, secondsForX(event->position().x()));
    event->accept();
}

void ScrubberView::markSelectionPoint(bool deselect, double seconds) {
    marks_.markSelectionPoint(deselect, seconds);
    update();
}

void ScrubberView::resetSelection() {
    marks_.reset();
    update();
}

// The playhead's time; before the strip has a playhead, the time the controls show.
static double playheadSeconds(const ScrubberView& view) {
    if (view.currentPosition)
        return view.secondsForX(*view.currentPosition);
    return view.delegate ? view.delegate->currentPosition() : 0;
}

void ScrubberView::menuItemSelection() {
    // The menu marks at the playhead, whereas a click marks under the pointer, which by now is
    // over the menu.
    markSelectionPoint(false, playheadSeconds(*this));
}

void ScrubberView::menuItemDeselection() {
    markSelectionPoint(true, playheadSeconds(*this));
}

void ScrubberView::validateMenuItems() {
    const bool oneVideo = delegate && delegate->currentRow;
    for (QAction* item : {selectionItem_, deselectionItem_}) {
        const ScrubberMenuValidation validation =
            delegate ? validateScrubberMenuItem(item->data().value<ScrubberMenuItem>(), marks_, oneVideo)
                     : ScrubberMenuValidation{};
        item->setEnabled(validation.enabled);
        // An empty title leaves the item with the text it had.
        if (!validation.title.isEmpty())
            item->setText(validation.title);
    }
}

void ScrubberView::contextMenuEvent(QContextMenuEvent* event) {
    // The items are brought up to date before the menu opens; popup returns at once without
    // waiting for a choice.
    validateMenuItems();
    menu_->popup(event->globalPos());
}

} // namespace camdeck
