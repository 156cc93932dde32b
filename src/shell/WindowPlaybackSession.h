// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shell's playback object backed by the real players: it forwards the shell's calls to the
// multi-camera session and, once attached to the window, drives the camera views, the player
// controls and the scrubber that replace the interface file's placeholders.

#include "playback/MultiCameraSession.h"
#include "playback/PlaybackWindow.h"
#include "shell/PlaybackSession.h"

#include <memory>

namespace camdeck {

class WindowPlaybackSession : public PlaybackSession {
    Q_OBJECT
public:
    explicit WindowPlaybackSession(QObject* parent = nullptr);
    ~WindowPlaybackSession() override;

    // Puts the playback widgets in place of the placeholders; once, before the views are mapped. The
    // window's "actionJumpToSentryEvent" menu item, when there is one, jumps to the event.
    void attach(const PlaybackPlaceholders& placeholders);

    void changePlayingVideo(Camera camera, bool fromStart) override;
    void unloadVideo() override;
    void stepAllPlayers(int frames) override;
    void applyPlaybackRate(float rate) override;
    bool hasSentryEventTime() const override;
    bool isLoading() const override { return session_.isLoading(); }
    // Seeks every camera to the event's moment, once the controls know it.
    void jumpToSentryEventWithSender();

    MultiCameraSession& session() { return session_; }
    PlaybackWindow* playbackWindow() const { return window_.get(); }

private:
    MultiCameraSession session_;
    std::unique_ptr<PlaybackWindow> window_;
    bool forwarding_ = false; // a pause change is passing between the two objects
};

} // namespace camdeck
