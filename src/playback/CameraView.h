// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One camera's view: paints its player's latest picture fitted inside the view with the picture's own
// aspect ratio (black around it), so footage of any shape is never stretched. It never takes the
// keyboard focus, so keys reach the window, and it turns mouse-downs into click notifications.

#include "library/Camera.h"
#include "media/Player.h"
#include "playback/CameraCompositions.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

namespace camdeck {

class CameraView : public QWidget {
    Q_OBJECT
public:
    // `identifier` is "front", "back", "left", "right", "left_pillar" or "right_pillar" (the object name).
    explicit CameraView(const QString& identifier, QWidget* parent = nullptr);

    media::Player* player() const { return player_; }
    // The stretches the camera's files leave without pictures; while the clock is in one, the view
    // shows a "damaged file" (or "missing file") card with the file's name, not the last picture.
    void setDamagedFiles(std::vector<DamagedFile> files);
    // The file name the card shows now; none when the view shows a picture or black.
    std::optional<QString> damagedFileShown() const;
    void setPlayer(media::Player* player);

    // The rectangle the picture of `pictureSize` takes inside a view of `viewSize`.
    static QRectF fittedRect(QSizeF pictureSize, QSizeF viewSize);

    // Posts "PlayerViewClick" for a click count of 1, "PlayerViewDoubleClick" for 2, nothing else.
    void postClick(int clickCount);

signals:
    void playerViewClick(camdeck::CameraView* view);
    void playerViewDoubleClick(camdeck::CameraView* view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateOutputSize();
    const DamagedFile* damagedFileAtClock() const;

    QPointer<media::Player> player_;
    std::vector<DamagedFile> damagedFiles_;
    QMetaObject::Connection frameConnection_;
};

} // namespace camdeck
