// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player area's widgets around a session, as the window holds them, on a top-level widget of
// its own: the enclosing view with the four camera views and the backing view, the controls laid
// over it and the scrubber under it.

#include "playback/CameraView.h"
#include "playback/MultiCameraSession.h"
#include "playback/PlayerArea.h"
#include "playback/PlayerBackgroundView.h"
#include "playback/PlayerControls.h"
#include "playback/ScrubberView.h"
#include "playback/VideoBackingView.h"

#include <QCheckBox>
#include <QWidget>
#include <memory>

namespace camdeck::testing {

struct PlayerRig {
    explicit PlayerRig(QSize area = {1600, 900}, int scrubberWidth = 1000);

    QWidget window;
    MultiCameraSession session;
    PlayerBackgroundView* enclosing = nullptr;
    VideoBackingView* backing = nullptr;
    std::map<Camera, CameraView*> views;
    PlayerControls* controls = nullptr;
    ScrubberView* scrubber = nullptr;
    QCheckBox* alwaysVisible = nullptr;
    std::unique_ptr<PlayerArea> area;
};

} // namespace camdeck::testing
