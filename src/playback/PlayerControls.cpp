// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlayerControls.h"

#include "playback/MultiCameraSession.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

namespace camdeck {

namespace {

// How long a button stays lit after a completed click, in milliseconds. paintEvent also keeps the
// clicked button's shape on screen for this time.
constexpr int highlightMs = 100;
constexpr int dragSeekMs = 25;

const QColor labelColour(255, 255, 255, 128);
const QColor highlightColour(255, 255, 255, 255);
const QColor panelColour(0, 0, 0, 128);
const QColor sentryColour(255, 0, 0, 128);

QPainterPath playTriangle(const QRectF& box) {
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.right(), box.center().y());
    path.lineTo(box.bottomLeft());
    path.closeSubpath();
    return path;
}

QPainterPath pauseBars(const QRectF& box) {
    QPainterPath path;
    path.addRoundedRect(QRectF(box.x(), box.y(), 3, box.height()), 2, 2);
    // The bars cover x offsets 0 to 3 and 6 to 9 whatever the width of the box; only their height
    // follows it.
    path.addRoundedRect(QRectF(box.x() + 6, box.y(), 3, box.height()), 2, 2);
    return path;
}

QPainterPath rectPath(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

} // namespace

PlayerControls::PlayerControls(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    for (QTimer* timer : {&playButtonTimer_, &pauseButtonTimer_, &jumpButtonTimer_}) {
        // Single shot: a click starts the timer, a further click starts it over, and the timeout
        // only redraws so that the button goes back to its dim colour.
        timer->setSingleShot(true);
        timer->setInterval(highlightMs);
        connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    }
    dragTimer_.setSingleShot(true);
    dragTimer_.setInterval(dragSeekMs);
    // Sends whatever fraction the latest move stored, so moves made while the timer ran are merged
    // into one seek.
    connect(&dragTimer_, &QTimer::timeout, this, [this] {
        emit videoScrubbed(dragFraction_);
        update();
    });
}

QFont PlayerControls::labelFont() {
    // In a fixed-pitch font a label's width depends on its number of characters and not on its
    // digits, so the layout stays still while the time counts.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    return font;
}

void PlayerControls::setVideoLoaded(bool loaded) {
    videoLoaded_ = loaded;
    update();
}

std::optional<double> PlayerControls::sentryTime() const {
    if (!delegate || !delegate->videoLoaded())
        return std::nullopt;
    const TableRowPtr& row = delegate->currentRow;
    const std::optional<double> total = delegate->totalSeconds();
    // A loaded video whose row, event or length is missing gives 0, which is a usable time; only a
    // missing session or video gives no value.
    if (!row || !row->event || !total)
        return 0.0;
    // Both moments are passed as seconds since the epoch. Dividing by 1000.0 keeps the fraction:
    // 1500 ms becomes 1.5, where an integer division would give 1.
    return sentryTimeOf(*total, row->date.toMSecsSinceEpoch() / 1000.0,
                        row->event->timestamp.toMSecsSinceEpoch() / 1000.0);
}

bool PlayerControls::sessionPaused() const {
    return delegate && delegate->paused();
}

bool PlayerControls::highlighted() const {
    return playButtonTimer_.isActive() || pauseButtonTimer_.isActive() || jumpButtonTimer_.isActive() ||
           playButtonClick_ || pauseButtonClick_ || jumpButtonClick_;
}

// Besides drawing, this stores the label texts, the slider's ends and the hit masks that the mouse
// handlers read later. A change to the layout here therefore changes what a click hits, from the
// next drawing on.
void PlayerControls::paintEvent(QPaintEvent*) {
    if (!delegate)
        return;
    if (!videoLoaded_)
        return; // fully transparent; clicks still use the shapes of the last drawing

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const bool hasEvent = delegate->currentRow && delegate->currentRow->event;
    const std::optional<double> total = delegate->totalSeconds();

    currentTime_ = formatPlayerTime(currentPosition);
    endTime_ = total ? formatPlayerTime(*total) : unknownEndTime;

    // The labels are measured before the geometry is worked out, since their widths are part of
    // its input; the texts must be set by then.
    ControlsInput input{QRectF(rect()),
                        hasEvent,
                        metrics.horizontalAdvance(currentTime_),
                        metrics.horizontalAdvance(endTime_),
                        currentPosition,
                        total,
                        sentryTime()};
    const ControlsGeometry g = controlsGeometry(input);
    sliderStartX_ = g.sliderStartX;
    sliderEndX_ = g.sliderEndX;

    QPainterPath panel;
    panel.addRoundedRect(g.panel, 10, 10);
    painter.fillPath(panel, panelColour);

    // A running highlight timer outranks the session's state. After a click on play, paused() is
    // false but the triangle stays, lit, for 100 ms; then the pause bars replace it. A click on
    // pause works the same way round.
    const bool showPlay = (delegate->paused() && !pauseButtonTimer_.isActive()) ||
                          (!delegate->paused() && playButtonTimer_.isActive());
    if (showPlay) {
        // Just one of the two buttons has a shape and a mask after a drawing. The mouse handlers
        // rely on this to tell which one can be clicked.
        pauseButton_.reset();
        playButton_ = playTriangle(g.playButton);
        playButtonHitMask_ = playButton_;
        pauseButtonHitMask_.reset();
        const bool lit = playButtonTimer_.isActive() || playButtonClick_;
        painter.fillPath(*playButton_, lit ? highlightColour : labelColour);
    } else {
        playButton_.reset();
        pauseButton_ = pauseBars(g.playButton);
        // The pause button is hit through a plain rectangle of its own, not through the outline of
        // its two narrow bars; the play button is hit through the triangle itself.
        pauseButtonHitMask_ = rectPath(g.pauseHitArea);
        playButtonHitMask_.reset();
        const bool lit = pauseButtonTimer_.isActive() || pauseButtonClick_;
        painter.fillPath(*pauseButton_, lit ? highlightColour : labelColour);
    }

    if (hasEvent) {
        // The mask is set before the icon is looked at, so the button takes clicks even when the
        // icon is null.
        jumpButtonHitMask_ = rectPath(g.jumpButton);
        const QIcon jump(QStringLiteral(":/images/Jump"));
        if (!jump.isNull()) {
            painter.save();
            painter.setOpacity(jumpButtonClick_ || jumpButtonTimer_.isActive() ? 1.0 : 0.5);
            jump.paint(&painter, g.jumpButton.toRect());
            painter.restore();
        }
    } else {
        // Without an event the old mask must go, or a press there would still count as a jump.
        jumpButtonHitMask_.reset();
    }

    if (g.sentryMarker) {
        painter.setPen(QPen(sentryColour, 2));
        painter.setBrush(sentryColour);
        painter.drawEllipse(*g.sentryMarker);
    }

    // A total of zero (nothing known yet) draws the bar alone, without a playhead.
    const double playheadX = g.playheadX.value_or(g.sliderStartX);
    painter.setBrush(Qt::NoBrush);
    if (g.playheadX) {
        // The part before the playhead is drawn 4 wide and the rest 2 wide, which shows how much
        // has been played.
        painter.setPen(QPen(labelColour, 4));
        painter.drawLine(QPointF(g.sliderStartX, g.sliderY), QPointF(playheadX, g.sliderY));
    }
    painter.setPen(QPen(labelColour, 2));
    painter.drawLine(QPointF(playheadX, g.sliderY), QPointF(g.sliderEndX, g.sliderY));
    if (g.playheadX)
        painter.drawLine(QPointF(playheadX, g.playheadTop), QPointF(playheadX, g.playheadBottom));

    painter.setFont(font);
    painter.setPen(labelColour);
    const double textHeight = metrics.height();
    painter.drawText(QRectF(g.labelX, g.labelBottom - textHeight, input.currentLabelWidth + 1, textHeight),
                     Qt::AlignLeft | Qt::AlignBottom, currentTime_);
    painter.drawText(QRectF(g.endLabelX, g.labelBottom - textHeight, input.endLabelWidth + 1, textHeight),
                     Qt::AlignLeft | Qt::AlignBottom, endTime_);
}

// Only x is tested, so any height in the widget counts as on the slider. With the ends at 100 and
// 300, x = 150 gives 0.25 and x = 301 gives none. Before the first drawing with a video there are
// no ends and so no fraction.
std::optional<double> PlayerControls::sliderFraction(double x) const {
    if (!sliderStartX_ || !sliderEndX_ || x < *sliderStartX_ || x > *sliderEndX_)
        return std::nullopt;
    const double span = *sliderEndX_ - *sliderStartX_;
    // Ends that coincide would mean a division by zero, so the fraction is then 0.
    return span > 0 ? (x - *sliderStartX_) / span : 0.0;
}

void PlayerControls::mousePressEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    // The buttons are tested before the slider because sliderFraction ignores the height: a press
    // on a button could otherwise seek as well. A press on a button only arms it;
    // mouseReleaseEvent acts.
    if (playButton_ && playButtonHitMask_ && playButtonHitMask_->contains(p)) {
        playButtonClick_ = true;
    } else if (pauseButton_ && pauseButtonHitMask_ && pauseButtonHitMask_->contains(p)) {
        pauseButtonClick_ = true;
    } else if (jumpButtonHitMask_ && jumpButtonHitMask_->contains(p)) {
        jumpButtonClick_ = true;
    } else if (const auto fraction = sliderFraction(p.x())) {
        emit videoScrubbed(*fraction);
        update();
    }
    event->accept();
}

void PlayerControls::mouseMoveEvent(QMouseEvent* event) {
    // A press on a button that moves a little is still a click on it, not a drag of the slider.
    if (!(event->buttons() & Qt::LeftButton) || playButtonClick_ || pauseButtonClick_ || jumpButtonClick_)
        return;
    setDragging(true);
    // Off the ends of the slider the drag goes on but the last valid fraction is kept.
    if (const auto fraction = sliderFraction(event->position().x())) {
        dragFraction_ = *fraction;
        // A running timer is not started again, or steady movement would put the seek off for as
        // long as it lasted. Moves at 0, 10 and 20 ms give one seek at 25 ms, to the position of
        // the third.
        if (!dragTimer_.isActive())
            dragTimer_.start();
    }
}

void PlayerControls::startHighlight(QTimer& timer) {
    timer.start();
    update();
}

void PlayerControls::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    // A click needs its press and its release on the same button. Let go elsewhere, it does
    // nothing but clear the flags below.
    if (playButtonClick_ && playButton_ && playButtonHitMask_ && playButtonHitMask_->contains(p)) {
        if (delegate)
            delegate->setPaused(false);
        // The other button's highlight ends here, so the play and pause timers never run together.
        pauseButtonTimer_.stop();
        startHighlight(playButtonTimer_);
    } else if (pauseButtonClick_ && pauseButton_ && pauseButtonHitMask_ && pauseButtonHitMask_->contains(p)) {
        if (delegate)
            delegate->setPaused(true);
        playButtonTimer_.stop();
        startHighlight(pauseButtonTimer_);
    } else if (jumpButtonClick_ && jumpButtonHitMask_ && jumpButtonHitMask_->contains(p)) {
        // The time is worked out from the session at this moment, not taken from the last drawing.
        if (delegate)
            delegate->jumpToSentryEvent(sentryTime());
        startHighlight(jumpButtonTimer_);
    }
    // The flags are cleared only after the tests above have read them, and on every release, so no
    // press carries over to the next one.
    clearButtonClicks();
    setDragging(false);
    event->accept();
}

void PlayerControls::clearButtonClicks() {
    playButtonClick_ = pauseButtonClick_ = jumpButtonClick_ = false;
    update();
}

void PlayerControls::setDragging(bool dragging) {
    dragging_.setHeld(delegate, dragging);
}

} // namespace camdeck
