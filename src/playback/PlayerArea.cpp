// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/PlayerArea.h"

#include "platform/Settings.h"
#include "playback/CameraView.h"
#include "playback/ControlsGeometry.h"
#include "playback/MultiCameraSession.h"
#include "playback/PlaybackLog.h"
#include "playback/PlayerBackgroundView.h"
#include "playback/PlayerControls.h"
#include "playback/ScrubberView.h"
#include "playback/TileLayout.h"
#include "playback/VideoBackingView.h"

#include <QAbstractButton>

namespace camdeck {

namespace {

constexpr int hideControlsMs = 200;
// Widgets have no end of a live resize; the size counts as settled this long after the last change.
constexpr int resizeSettledMs = 250;

} // namespace

// The guards are initialised from views_, not from the parameter, which has been moved from by
// then; views_ must therefore stay declared ahead of them. The destructor relies on them to tell
// which widgets still exist.
PlayerArea::PlayerArea(MultiCameraSession& session, PlayerAreaViews views, QObject* parent)
    : QObject(parent), session_(session), views_(std::move(views)),
      enclosingGuard_(views_.playerEnclosingView), controlsGuard_(views_.playerControls),
      scrubberGuard_(views_.scrubberView) {
    // Leaving the area or the strip only starts this countdown. Entering either one within 200 ms
    // stops it through showPlayerControls, so the controls do not flicker while the pointer
    // crosses between them.
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(hideControlsMs);
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
        if (views_.playerControls)
            views_.playerControls->hide();
    });
    // Each resize restarts this timer, so a drag with changes at 0, 100 and 200 ms makes the
    // thumbnails once, at about 450 ms.
    resizeSettledTimer_.setSingleShot(true);
    resizeSettledTimer_.setInterval(resizeSettledMs);
    connect(&resizeSettledTimer_, &QTimer::timeout, this, &PlayerArea::windowDidEndLiveResize);

    for (auto& [camera, view] : views_.playerViews) {
        connect(view, &CameraView::playerViewClick, this,
                [this](CameraView* v) { clickInPlayerView(v, false); });
        connect(view, &CameraView::playerViewDoubleClick, this,
                [this](CameraView* v) { clickInPlayerView(v, true); });
    }
    if (auto* area = views_.playerEnclosingView) {
        // These callbacks are plain function members holding `this`, not signal connections, so Qt
        // does not drop them when this object dies; the destructor clears them.
        area->showPlayerControls = [this] { showPlayerControls(); };
        area->pointerLeft = [this] {
            scheduleHidePlayerControls();
            if (views_.playerControls)
                views_.playerControls->clearButtonClicks();
        };
        area->resized = [this, area] {
            if (views_.backingView) {
                views_.backingView->setGeometry(area->rect());
                views_.backingView->lower();
            }
            // The tiles raised by windowDidResize would cover the controls, which is why
            // layoutPlayerViews raises the controls again at its end.
            placeControls();
            windowDidResize();
            resizeSettledTimer_.start();
        };
    }
    if (auto* controls = views_.playerControls) {
        controls->delegate = &session_;
        connect(controls, &PlayerControls::videoScrubbed, &session_, &MultiCameraSession::videoScrubbed);
        // Hidden controls keep their place, so the player does not move when they come and go.
        QSizePolicy policy = controls->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        controls->setSizePolicy(policy);
        controls->hide(); // until a video is loaded
    }
    if (auto* scrubber = views_.scrubberView) {
        scrubber->delegate = &session_;
        scrubber->showPlayerControls = [this] { showPlayerControls(); };
        scrubber->scheduleHidePlayerControls = [this] { scheduleHidePlayerControls(); };
        connect(scrubber, &ScrubberView::videoScrubbed, &session_, &MultiCameraSession::videoScrubbed);
    }
    connectSession();
}

// The widgets belong to the window's widget tree, so they can go before this object or outlive it.
// Each guard is checked first, then the callbacks and session pointers are cleared so that a
// surviving widget cannot call into a destroyed area.
PlayerArea::~PlayerArea() {
    if (enclosingGuard_) {
        enclosingGuard_->showPlayerControls = nullptr;
        enclosingGuard_->pointerLeft = nullptr;
        enclosingGuard_->resized = nullptr;
    }
    if (controlsGuard_)
        controlsGuard_->delegate = nullptr;
    if (scrubberGuard_) {
        scrubberGuard_->delegate = nullptr;
        scrubberGuard_->showPlayerControls = nullptr;
        scrubberGuard_->scheduleHidePlayerControls = nullptr;
    }
}

// For a first video the session emits playersCreated, then videoBuilt, then videoLoadedChanged, so
// the views have their players before they are laid out, and the layout is done before the
// controls appear.
void PlayerArea::connectSession() {
    // Emitted once per session: later videos put new items into the same players, so the views
    // keep the player they get here.
    connect(&session_, &MultiCameraSession::playersCreated, this, [this] {
        for (auto& [camera, view] : views_.playerViews)
            view->setPlayer(session_.player(camera));
    });
    connect(&session_, &MultiCameraSession::videoBuilt, this, [this] {
        for (auto& [camera, view] : views_.playerViews)
            view->setDamagedFiles(session_.damagedFiles(camera));
        // A new video opens with all tiles, even if the last one was zoomed; the session resets
        // its own currentlyPlayingVideo to match right after this signal.
        layoutPlayerViews(Camera::all);
        makeScrubberThumbnails();
    });
    connect(&session_, &MultiCameraSession::videoLoadedChanged, this, [this](bool loaded) {
        // Loading keeps controls that are already showing and does not bring up hidden ones unless
        // they are set to stay; unloading hides them in either case.
        if (views_.playerControls)
            views_.playerControls->setVisible(loaded &&
                                              (alwaysVisible() || views_.playerControls->isVisible()));
        if (views_.playerControls)
            views_.playerControls->setVideoLoaded(loaded);
        if (loaded && alwaysVisible())
            showPlayerControls();
    });
    connect(&session_, &MultiCameraSession::pausedChanged, this, [this] {
        if (views_.playerControls)
            views_.playerControls->update();
    });
    connect(&session_, &MultiCameraSession::timeReported, this, [this](double seconds, double fraction) {
        // A card stays while its track shows no new picture: it follows the clock from here.
        for (auto& [camera, view] : views_.playerViews)
            if (!session_.damagedFiles(camera).empty())
                view->update();
        // The fraction is of the longest camera's length, as is the strip: 0.25 on a strip 800
        // pixels wide puts the playhead at 200.
        if (views_.scrubberView)
            views_.scrubberView->setCurrentPosition(fraction * views_.scrubberView->width());
        if (views_.playerControls) {
            views_.playerControls->currentPosition = seconds;
            views_.playerControls->update();
        }
    });
    connect(&session_, &MultiCameraSession::videoUnloaded, this, [this] {
        if (views_.scrubberView)
            views_.scrubberView->clear();
    });
    connect(&session_, &MultiCameraSession::nothingToShow, this, &PlayerArea::scheduleHidePlayerControls);
}

// Shows the tiles that have a frame for `camera` (one camera, or all) and hides the rest. It
// changes only widgets; callers that switch the zoom must also tell the session, or the next
// resize brings the old layout back.
void PlayerArea::layoutPlayerViews(Camera camera) {
    if (!views_.playerEnclosingView)
        return;
    const QSizeF area = views_.playerEnclosingView->size();
    const CameraArrangement arrangement = session_.cameraArrangement();
    const auto frames = playerViewFrames(camera, area, arrangement);
    for (auto& [key, view] : views_.playerViews) {
        const auto frame = frames.find(key);
        // A camera can be absent from the map or present without a frame; both mean it has no tile
        // in this arrangement.
        if (frame == frames.end() || !frame->second) {
            view->hide();
            continue;
        }
        view->setGeometry(frame->second->toRect());
        view->show();
        view->raise();
        if (const auto tile = tileFrame(key, area, arrangement); camera == Camera::all && tile)
            qCDebug(lcPlayback) << cameraName(key) << "tile" << *frame->second << "padding" << tile->padding;
    }
    // The controls lie over the player area when they are inside it.
    if (views_.playerControls && views_.playerControls->parentWidget() == views_.playerEnclosingView)
        views_.playerControls->raise();
}

void PlayerArea::clickInPlayerView(CameraView* view, bool doubleClick) {
    if (!session_.currentRow || !view)
        return;
    // The view is matched to its camera by object name; a name that matches none counts as the
    // front camera.
    const Camera camera = cameraOfName(view->objectName()).value_or(Camera::front);
    if (!doubleClick) {
        // Picking the camera already on the strip would only make the same thumbnails again.
        if (session_.scrubberCamera() == camera)
            return;
        session_.setScrubberCamera(camera);
        makeScrubberThumbnails();
        return;
    }
    int visible = 0;
    // isHidden tells whether the view itself was hidden, whereas isVisible would also be false for
    // every tile while the window is not shown.
    for (auto& [key, v] : views_.playerViews)
        visible += v->isHidden() ? 0 : 1;
    // With four tiles showing, a double click zooms into the clicked one; with one showing, it
    // brings all of them back.
    const Camera target = visible == 1 ? Camera::all : camera;
    layoutPlayerViews(target);
    // Resizing lays out from this value, and a reload that keeps the position takes it from the
    // zoomed camera's player.
    session_.setCurrentlyPlayingVideo(target);
}

void PlayerArea::makeScrubberThumbnails() {
    auto* scrubber = views_.scrubberView;
    const auto composition = session_.compositions().find(session_.scrubberCamera());
    // Before the first video there are no compositions, so this returns without touching the
    // strip.
    if (!scrubber || composition == session_.compositions().end())
        return;
    // The strip maps the video's whole timeline, so hovering, the playhead and the marks agree with
    // the controls whichever camera the thumbnails show.
    const media::MediaTime duration =
        session_.maxDurationCamera() ? session_.maxDurationCamera()->second : composition->second.duration();
    scrubber->makeThumbnails(scrubber->size(), composition->second, duration);
}

// Controls placed under another parent are left where they are, as the frame is in the player
// area's coordinates.
void PlayerArea::placeControls() {
    auto* controls = views_.playerControls;
    if (controls && views_.playerEnclosingView && controls->parentWidget() == views_.playerEnclosingView) {
        controls->setGeometry(controlsFrameInArea(views_.playerEnclosingView->size()).toRect());
        controls->raise();
    }
}

bool PlayerArea::alwaysVisible() const {
    return views_.playerControlsAlwaysVisibleButton && views_.playerControlsAlwaysVisibleButton->isChecked();
}

void PlayerArea::showPlayerControls() {
    // Stopped even when nothing can be shown, so that an earlier countdown cannot hide the
    // controls under the pointer.
    hideTimer_.stop();
    if (session_.videoLoaded() && views_.playerControls)
        views_.playerControls->show();
}

// Calling this again restarts the 200 ms. The button is read when the countdown starts, not when
// it ends, so switching to always visible has to stop a running one, as
// applyPlayerControlsVisibility does.
void PlayerArea::scheduleHidePlayerControls() {
    if (!alwaysVisible())
        hideTimer_.start();
}

void PlayerArea::togglePlayerControlsVisibility() {
    platform::Settings preferences;
    preferences.setValue(platform::Setting::playerControlsAlwaysVisible,
                         !preferences.playerControlsAlwaysVisible());
    const bool on = preferences.playerControlsAlwaysVisible();
    // Visibility is decided from the button, not from the setting, so the button has to be updated
    // before the call below.
    if (views_.playerControlsAlwaysVisibleButton)
        views_.playerControlsAlwaysVisibleButton->setChecked(on);
    applyPlayerControlsVisibility();
}

void PlayerArea::applyPlayerControlsVisibility() {
    if (alwaysVisible()) {
        hideTimer_.stop();
        if (session_.videoLoaded() && views_.playerControls)
            views_.playerControls->show();
    } else {
        // Switching off hides the controls after the usual delay, not at once.
        scheduleHidePlayerControls();
    }
}

// Thumbnails are made for one strip size, so those under way are cancelled and the strip stays
// black until the size settles. The tiles follow at once, in the current zoom.
void PlayerArea::windowDidResize() {
    if (auto* scrubber = views_.scrubberView) {
        scrubber->setBlackCanvas(true);
        scrubber->cancelAllImageGeneration();
    }
    layoutPlayerViews(session_.currentlyPlayingVideo());
}

void PlayerArea::windowDidEndLiveResize() {
    // Compositions survive an unload, so without this check a resize would fill the emptied strip
    // with the old video's thumbnails.
    if (session_.currentRow)
        makeScrubberThumbnails();
}

} // namespace camdeck
