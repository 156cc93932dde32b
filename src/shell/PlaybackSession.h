// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The playback session as the shell sees it: the current video, play/pause, stepping and the rate.
// The players themselves come with the playback work, which fills these operations in; until then
// loading and unloading only record what would play.

#include "library/Camera.h"
#include "library/TableRow.h"

#include <QObject>

namespace camdeck {

class PlaybackSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    TableRowPtr currentRow; // the video shown in the player, set by the list's selection
    bool paused() const { return paused_; }
    void setPaused(bool paused);

    // Loads currentRow into the camera views and plays it (from the start, or where it was).
    virtual void changePlayingVideo(Camera camera, bool fromStart);
    // Stops playback and empties the camera views.
    virtual void unloadVideo();
    virtual void stepAllPlayers(int frames);
    virtual void applyPlaybackRate(float rate);
    // A video is being loaded (its camera files opened) and is not shown yet.
    virtual bool isLoading() const { return false; }
    // Whether the player controls hold a sentry event time to jump to.
    virtual bool hasSentryEventTime() const { return false; }

    // The video the views hold now; empty when unloaded.
    const TableRowPtr& playingRow() const { return playingRow_; }

signals:
    void pausedChanged(bool paused);
    void playingRowChanged();
    // The loaded video or what is known about it changed (whether a sentry event time is there).
    void videoStateChanged();

private:
    bool paused_ = true;
    TableRowPtr playingRow_;
};

} // namespace camdeck
