// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/CameraView.h"

#include "media/DamagedFileCard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace camdeck {

// Shows the player's current frame or a card for a damaged stretch, and turns mouse presses into
// signals. Each new frame, player or damaged list only schedules a repaint; paintEvent then
// decides from the player's clock what to draw. The player is also told the view's pixel size, on
// attachment and on each resize. Since the widget is declared opaque, Qt does not clear it first,
// so paintEvent has to fill the whole rectangle itself.
CameraView::CameraView(const QString& identifier, QWidget* parent) : QWidget(parent) {
    setObjectName(identifier);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CameraView::setPlayer(media::Player* player) {
    // Setting the same player again keeps the existing connection; a different one drops the old
    // connection first, so frames of a former player no longer repaint this view.
    if (player_ == player)
        return;
    disconnect(frameConnection_);
    player_ = player;
    if (player_) {
        frameConnection_ = connect(player_, &media::Player::frameChanged, this, [this] { update(); });
        updateOutputSize();
    }
    update();
}

QRectF CameraView::fittedRect(QSizeF pictureSize, QSizeF viewSize) {
    if (pictureSize.isEmpty() || viewSize.isEmpty())
        return {};
    // A 1280x960 picture in an 800x450 view scales to 600x450 and starts at x = (800 - 600) / 2 =
    // 100, y = 0.
    const QSizeF fitted = pictureSize.scaled(viewSize, Qt::KeepAspectRatio);
    return {QPointF((viewSize.width() - fitted.width()) / 2, (viewSize.height() - fitted.height()) / 2),
            fitted};
}

void CameraView::setDamagedFiles(std::vector<DamagedFile> files) {
    damagedFiles_ = std::move(files);
    update();
}

// The pointer refers into damagedFiles_, so it holds only until setDamagedFiles replaces the list.
const DamagedFile* CameraView::damagedFileAtClock() const {
    if (!player_ || damagedFiles_.empty() || !player_->currentItem())
        return nullptr;
    // Whatever picture the player still holds: the clock is in a stretch its file does not cover. At
    // the end of the video the last moment before it counts.
    const media::MediaTime now = player_->currentTime();
    const bool atEnd = now >= player_->currentItem()->duration();
    // Ranges are half-open: a stretch of 50 to 60 s no longer matches at 60 s, unless the item
    // itself ends there.
    for (const DamagedFile& file : damagedFiles_)
        if (now >= file.range.start && (now < file.range.end() || (atEnd && now == file.range.end())))
            return &file;
    return nullptr;
}

std::optional<QString> CameraView::damagedFileShown() const {
    const DamagedFile* file = damagedFileAtClock();
    return file ? std::optional(file->fileName) : std::nullopt;
}

void CameraView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!player_)
        return;
    if (const DamagedFile* damaged = damagedFileAtClock()) {
        paintDamagedFilePlaceholder(painter, rect(), damaged->fileName, damaged->missing,
                                    style()->standardIcon(QStyle::SP_MessageBoxWarning));
        return;
    }
    const QImage& image = player_->currentFrame().image;
    if (image.isNull())
        return;
    // The picture comes converted at about the view's size; painting fits the last small difference.
    const QSizeF pictureSize = QSizeF(image.size()) / image.devicePixelRatio();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedRect(pictureSize, size()), image);
}

void CameraView::postClick(int clickCount) {
    if (clickCount == 1)
        emit playerViewClick(this);
    else if (clickCount == 2)
        emit playerViewDoubleClick(this);
}

void CameraView::mousePressEvent(QMouseEvent* event) {
    postClick(1);
    event->accept();
}

// Qt sends this in place of the second press, so a double click emits playerViewClick first and
// then playerViewDoubleClick.
void CameraView::mouseDoubleClickEvent(QMouseEvent* event) {
    postClick(2);
    event->accept();
}

void CameraView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateOutputSize();
}

void CameraView::updateOutputSize() {
    // Widget sizes are in logical pixels: 400x300 at a ratio of 2 asks for 800x600.
    if (player_)
        player_->setOutputSize(size() * devicePixelRatio());
}

} // namespace camdeck
