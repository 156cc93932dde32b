// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowPlaybackSession.h"

#include "playback/PlayerControls.h"
#include "playback/ScrubberView.h"

#include <QAction>
#include <QWidget>

namespace camdeck {

// Stands between the window's shell and the multi-camera session: it passes the pause state both
// ways, hands on commands such as stepping and seeking, and reports which row is playing. The
// caller sets currentRow and then calls changePlayingVideo; playingRow_ follows only once the
// session has taken the video. The scrubber and the controls exist only after attach, so the
// methods that use them check window_ first.
WindowPlaybackSession::WindowPlaybackSession(QObject* parent) : QObject(parent) {
    // The shell sets the pause state on this object; the session sets it from the controls, the
    // scrubber and the end of the video. Each change reaches the other side once.
    connect(this, &WindowPlaybackSession::pausedChanged, this, [this](bool paused) {
        // Set while a change is being passed on, so the answering signal stops here. Pausing from
        // the shell sets the session, whose own pausedChanged then finds the flag set and returns.
        if (forwarding_)
            return;
        forwarding_ = true;
        session_.setPaused(paused);
        forwarding_ = false;
    });
    connect(&session_, &MultiCameraSession::pausedChanged, this, [this](bool paused) {
        if (forwarding_)
            return;
        forwarding_ = true;
        setPaused(paused);
        forwarding_ = false;
    });
    connect(&session_, &MultiCameraSession::videoLoadedChanged, this,
            &WindowPlaybackSession::videoStateChanged);
    connect(&session_, &MultiCameraSession::videoBuilt, this, &WindowPlaybackSession::videoStateChanged);
}

WindowPlaybackSession::~WindowPlaybackSession() = default;

// Emits even when the value stays the same, so the session is told again each time.
void WindowPlaybackSession::setPaused(bool paused) {
    paused_ = paused;
    emit pausedChanged(paused);
}

void WindowPlaybackSession::announcePlayingRow() {
    emit playingRowChanged();
    emit videoStateChanged();
}

// Looks for the jump action by its object name in the window around the player; without an
// enclosing view or such an action, nothing is connected.
void WindowPlaybackSession::attach(const PlaybackPlaceholders& placeholders) {
    window_ = std::make_unique<PlaybackWindow>(session_, placeholders);
    if (QWidget* window =
            placeholders.playerEnclosingView ? placeholders.playerEnclosingView->window() : nullptr)
        if (auto* jump = window->findChild<QAction*>(QStringLiteral("actionJumpToSentryEvent")))
            connect(jump, &QAction::triggered, this, &WindowPlaybackSession::jumpToSentryEventWithSender);
}

void WindowPlaybackSession::jumpToSentryEventWithSender() {
    const PlayerControls* controls = window_ ? window_->views().playerControls : nullptr;
    if (controls && session_.videoLoaded())
        session_.jumpToSentryEvent(controls->sentryTime());
}

// The marked ranges are checked before session_.currentRow is overwritten, since that still holds
// the previous row. Choosing the same row again keeps its ranges.
void WindowPlaybackSession::changePlayingVideo(Camera, bool fromStart) {
    // A newly selected video starts with no ranges marked.
    if (fromStart && window_ && window_->views().scrubberView && currentRow != session_.currentRow)
        window_->views().scrubberView->resetSelection();
    session_.currentRow = currentRow;
    // A video whose minutes cannot be read leaves the player as it was.
    if (session_.changePlayingVideo(fromStart) || !currentRow) {
        // Also reached with no row selected, whatever the session returned: playingRow_ becomes
        // empty and playback is not started.
        playingRow_ = currentRow;
        if (playingRow_)
            setPaused(false);
        announcePlayingRow();
    }
}

void WindowPlaybackSession::unloadVideo() {
    session_.unloadVideo();
    if (window_ && window_->views().scrubberView)
        window_->views().scrubberView->resetSelection();
    // Cleared before the announcement, so listeners already find no playing row.
    playingRow_.reset();
    announcePlayingRow();
}

void WindowPlaybackSession::stepAllPlayers(int frames) {
    session_.stepAllPlayers(frames);
}

void WindowPlaybackSession::goToStart() {
    if (session_.videoLoaded())
        session_.seekAllPlayers(0);
}

void WindowPlaybackSession::goToEnd() {
    const std::optional<double> total = session_.totalSeconds();
    if (!session_.videoLoaded() || !total)
        return;
    // Paused before the seek, so the video is not left running at its last moment. goToStart
    // leaves the pause state as it is.
    setPaused(true);
    session_.seekAllPlayers(*total);
}

void WindowPlaybackSession::applyPlaybackRate(float rate) {
    session_.applyPlaybackRate(rate);
}

// True only when a video is loaded, the controls exist and they hold an event time.
bool WindowPlaybackSession::hasSentryEventTime() const {
    const PlayerControls* controls = window_ ? window_->views().playerControls : nullptr;
    return session_.videoLoaded() && controls && controls->sentryTime().has_value();
}

} // namespace camdeck
