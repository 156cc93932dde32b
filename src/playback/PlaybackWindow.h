// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts the playback widgets into the window in place of the interface file's placeholders (the
// player area, the scrubber strip and the controls strip) and keeps the rate slider and its label in
// step with the session.

#include "playback/PlayerArea.h"

#include <QObject>
#include <memory>

class QAbstractButton;
class QLabel;
class QSlider;
class QWidget;

namespace camdeck {

class MultiCameraSession;

struct PlaybackPlaceholders {
    QWidget* playerEnclosingView = nullptr; // its children named after the cameras are replaced
    QWidget* scrubberView = nullptr;
    QWidget* playerControls = nullptr;
    QSlider* playbackRate = nullptr;
    QLabel* rateLabel = nullptr;
    QAbstractButton* playerControlsAlwaysVisibleButton = nullptr;
};

class PlaybackWindow : public QObject {
    Q_OBJECT
public:
    PlaybackWindow(MultiCameraSession& session, const PlaybackPlaceholders& placeholders,
                   QObject* parent = nullptr);
    ~PlaybackWindow() override;

    PlayerArea& area() { return *area_; }
    const PlayerAreaViews& views() const { return area_->views(); }

private:
    std::unique_ptr<PlayerArea> area_;
};

} // namespace camdeck
