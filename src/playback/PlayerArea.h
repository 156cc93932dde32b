// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player area of the window around the playback session: places the camera views (the 2 x 2
// tiles, 3 x 2 with the pillar cameras, or one camera zoomed to the whole area), routes clicks (a
// click picks the scrubber's camera, a double click zooms in or out), shows and hides the player
// controls, and keeps the controls and the scrubber in step with the session.

#include "library/Camera.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <map>

class QAbstractButton;

namespace camdeck {

class MultiCameraSession;
class PlayerControls;
class PlayerBackgroundView;
class CameraView;
class ScrubberView;
class VideoBackingView;

struct PlayerAreaViews {
    PlayerBackgroundView* playerEnclosingView = nullptr;
    VideoBackingView* backingView = nullptr; // under the camera views, over the whole area
    std::map<Camera, CameraView*> playerViews;
    PlayerControls* playerControls = nullptr; // a child of the enclosing view lies over the cameras
    ScrubberView* scrubberView = nullptr;
    QAbstractButton* playerControlsAlwaysVisibleButton = nullptr; // may be null: never always visible
};

class PlayerArea : public QObject {
    Q_OBJECT
public:
    PlayerArea(MultiCameraSession& session, PlayerAreaViews views, QObject* parent = nullptr);
    // The widgets may outlive the area and the session: they are left without callbacks or delegate.
    ~PlayerArea() override;

    // Shows and places the camera views for `camera` (`all`: the tiles of the video's arrangement).
    // Players are untouched.
    void layoutPlayerViews(Camera camera);
    void clickInPlayerView(CameraView* view, bool doubleClick);

    void showPlayerControls();
    // Hides the controls 0.2 s from now, unless they are set always visible.
    void scheduleHidePlayerControls();
    // Flips "PlayerControlsAlwaysVisible" and applies it.
    void togglePlayerControlsVisibility();
    // Applies the always-visible button's state as it is now.
    void applyPlayerControlsVisibility();

    // The area changed size: the strip goes black and the views are placed again; the thumbnails
    // are made again once the size has settled.
    void windowDidResize();
    void windowDidEndLiveResize();

    void makeScrubberThumbnails();

    const PlayerAreaViews& views() const { return views_; }
    bool hidePending() const { return hideTimer_.isActive(); }

private:
    bool alwaysVisible() const;
    // Controls inside the player area lie over the bottom of the camera views.
    void placeControls();
    void connectSession();

    MultiCameraSession& session_;
    PlayerAreaViews views_;
    QPointer<PlayerBackgroundView> enclosingGuard_;
    QPointer<PlayerControls> controlsGuard_;
    QPointer<ScrubberView> scrubberGuard_;
    QTimer hideTimer_;
    QTimer resizeSettledTimer_;
};

} // namespace camdeck
