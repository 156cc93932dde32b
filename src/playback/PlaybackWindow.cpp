// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlaybackWindow.h"

#include "platform/Settings.h"
#include "playback/CameraView.h"
#include "playback/MultiCameraSession.h"
#include "playback/PlayerBackgroundView.h"
#include "playback/PlayerControls.h"
#include "playback/ScrubberBackgroundView.h"
#include "playback/ScrubberView.h"
#include "playback/VideoBackingView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace camdeck {

namespace {

// Empties a placeholder and gives it a margin-free layout holding `content`.
template <typename T> T* fill(QWidget* placeholder, T* content) {
    // A widget holds one layout at a time, so the old one has to go before the QVBoxLayout below
    // can be installed.
    delete placeholder->layout();
    // Only direct children are listed, because deleting a child also deletes its descendants; a
    // recursive list would still hold pointers to those. The list is separate from the widget's
    // own, so deleting does not upset the loop.
    for (QWidget* child : placeholder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    auto* layout = new QVBoxLayout(placeholder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    content->setParent(placeholder);
    layout->addWidget(content);
    return content;
}

} // namespace

PlaybackWindow::PlaybackWindow(MultiCameraSession& session, const PlaybackPlaceholders& placeholders,
                               QObject* parent)
    : QObject(parent) {
    PlayerAreaViews views;
    views.playerEnclosingView = fill(placeholders.playerEnclosingView, new PlayerBackgroundView);
    views.backingView = new VideoBackingView(views.playerEnclosingView);
    // Created after the backing view, so the camera views stack above it: later siblings lie on
    // top.
    for (const Camera camera : realCameras)
        views.playerViews[camera] = new CameraView(cameraName(camera), views.playerEnclosingView);

    auto* strip = fill(placeholders.scrubberView, new ScrubberBackgroundView);
    views.scrubberView = fill(strip, new ScrubberView);
    // The controls lie over the player area; their strip in the interface file is not needed.
    views.playerControls = new PlayerControls(views.playerEnclosingView);
    if (placeholders.playerControls)
        placeholders.playerControls->hide();
    views.playerControlsAlwaysVisibleButton = placeholders.playerControlsAlwaysVisibleButton;
    // Restored before the toggled signal is connected further down, since that handler uses area_,
    // which does not exist yet.
    if (auto* button = views.playerControlsAlwaysVisibleButton)
        button->setChecked(platform::Settings().playerControlsAlwaysVisible());

    area_ = std::make_unique<PlayerArea>(session, views);

    // Stores the rate without applying it, so starting up neither resumes the players nor writes
    // the setting back.
    session.setPlaybackRateValue(platform::Settings().defaultRate());
    QSlider* slider = placeholders.playbackRate;
    QLabel* label = placeholders.rateLabel;
    connect(&session, &MultiCameraSession::playbackRateChanged, this,
            [slider, label](float rate, const QString& text) {
                if (slider) {
                    // The slider holds whole numbers: a rate of 1.5 puts it at 2. With its signals
                    // blocked, that rounded 2 is not reported to the slider's listeners as a new
                    // choice.
                    const QSignalBlocker blocker(slider);
                    slider->setValue(qRound(rate));
                }
                if (label)
                    label->setText(text);
            });
    if (auto* button = views.playerControlsAlwaysVisibleButton)
        connect(button, &QAbstractButton::toggled, this, [this] { area_->applyPlayerControlsVisibility(); });
}

PlaybackWindow::~PlaybackWindow() = default;

} // namespace camdeck
