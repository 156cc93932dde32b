// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The playback session as the shell sees it: the current video, play/pause, stepping and the rate.
// It forwards the shell's calls to the multi-camera session and, once attached to the window, drives
// the camera views, the player controls and the scrubber that replace the interface file's placeholders.

#include "playback/MultiCameraSession.h"
#include "playback/PlaybackWindow.h"

#include <QObject>
#include <memory>

namespace camdeck {

class WindowPlaybackSession : public QObject {
    Q_OBJECT
public:
    explicit WindowPlaybackSession(QObject* parent = nullptr);
    ~WindowPlaybackSession() override;

    // Puts the playback widgets in place of the placeholders; once, before the views are mapped. The
    // window's "actionJumpToSentryEvent" menu item, when there is one, jumps to the event.
    void attach(const PlaybackPlaceholders& placeholders);

    TableRowPtr currentRow; // the video shown in the player, set by the list's selection
    bool paused() const { return paused_; }
    void setPaused(bool paused);

    // Loads currentRow into the camera views and plays it (from the start, or where it was).
    void changePlayingVideo(Camera camera, bool fromStart);
    // Stops playback and empties the camera views.
    void unloadVideo();
    void stepAllPlayers(int frames);
    // The first and the last moment of the video. The start keeps playing or paused as it was; the
    // end pauses there, as playing to the end does.
    void goToStart();
    void goToEnd();
    void applyPlaybackRate(float rate);
    // Whether the player controls hold a sentry event time to jump to.
    bool hasSentryEventTime() const;
    // A video is being loaded (its camera files opened) and is not shown yet.
    bool isLoading() const { return session_.isLoading(); }
    // Seeks every camera to the event's moment, once the controls know it.
    void jumpToSentryEventWithSender();

    MultiCameraSession& session() { return session_; }
    PlaybackWindow* playbackWindow() const { return window_.get(); }

    // The video the views hold now; empty when unloaded.
    const TableRowPtr& playingRow() const { return playingRow_; }

signals:
    void pausedChanged(bool paused);
    void playingRowChanged();
    // The loaded video or what is known about it changed (whether a sentry event time is there).
    void videoStateChanged();

private:
    void announcePlayingRow();

    bool paused_ = true;
    TableRowPtr playingRow_;
    MultiCameraSession session_;
    std::unique_ptr<PlaybackWindow> window_;
    bool forwarding_ = false; // a pause change is passing between the two objects
};

} // namespace camdeck
