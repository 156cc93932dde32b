// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The playback session: the selected video as one composition per camera, a player per camera on one
// clock so the cameras play in step, and everything that moves them together (pause and resume, the rate,
// seeks, frame steps, the end of the video, the periodic time report). It needs no window: the views,
// the controls and the scrubber follow it through its signals and call its operations.

#include "library/BackCameraVersion.h"
#include "library/Camera.h"
#include "library/CameraArrangement.h"
#include "library/TableRow.h"
#include "media/Composition.h"
#include "media/MediaTime.h"
#include "media/PlaybackClock.h"
#include "media/Player.h"
#include "playback/CameraCompositions.h"
#include "playback/CompositionLoader.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace camdeck {

class MultiCameraSession : public QObject {
    Q_OBJECT
public:
    // `build` makes the compositions on the loader's thread (tests slow it down); buildCameraCompositions
    // by default.
    explicit MultiCameraSession(QObject* parent = nullptr, CompositionBuilder build = {});
    ~MultiCameraSession() override;

    // The video to load; set by the list's selection.
    TableRowPtr currentRow;

    // Loads currentRow into the four cameras and plays it: from zero, or (fromStart false) from where
    // the zoomed camera or the controls are now. The camera files are opened on a thread of their own;
    // the video is shown (videoBuilt) once they are, unless a newer load or an unload came first.
    // Nothing changes when the video's minutes cannot be read; false then.
    bool changePlayingVideo(bool fromStart);
    // A load is under way.
    bool isLoading() const { return loader_.isLoading(); }
    const CompositionLoader& loader() const { return loader_; }
    // Pauses and empties the players; compositions stay until the next load.
    void unloadVideo();

    bool paused() const { return paused_; }
    // The clock stands at the end of the video's longest camera.
    bool atEnd() const;
    // Every assignment, also of an unchanged value, pauses or resumes all cameras. Resuming starts at
    // normal speed and switches to the chosen rate 0.2 s later.
    void setPaused(bool paused);

    float playbackRate() const { return playbackRate_; }
    // The rate slider moved: 0 pauses; the label text and the "DefaultRate" setting follow.
    void applyPlaybackRate(float rate);
    // The slider's value without applying it (at launch, from the settings).
    void setPlaybackRateValue(float rate) { playbackRate_ = rate; }

    void seekAllPlayers(double seconds);
    // Steps asked for while one is being worked out (key repeat) add up and follow it, each from the
    // frame the one before reached: none is lost.
    void stepAllPlayers(int count);
    // Seeks to the moment of the event; `sentryTime` comes from the controls and is none until known.
    void jumpToSentryEvent(std::optional<double> sentryTime);
    // A fraction 0..1 of the video from the scrubber or the slider: every camera goes to the same
    // moment, that fraction of the longest camera.
    void videoScrubbed(double fraction);
    // A hover over the strip previews: it starts here (remembering the clock's time) and ends with
    // the playhead kept where the hover took it (a click) or put back, to the frame, where it was.
    void beginScrubPreview();
    void endScrubPreview(bool keepScrubbedPlace);

    // Session state, as the views, controls, scrubber and export read it.
    const std::map<Camera, media::Composition>& compositions() const { return compositions_; }
    const std::map<Camera, media::MediaTime>& durations() const { return durations_; }
    std::int32_t defaultTimescale() const { return defaultTimescale_; }
    const std::optional<std::pair<Camera, media::MediaTime>>& maxDurationCamera() const {
        return maxDurationCamera_;
    }
    // Seconds of the longest camera; none before a video with a known length is loaded.
    std::optional<double> totalSeconds() const;
    bool hasBackVideo() const { return hasBackVideo_; }
    void setHasBackVideo(bool hasBackVideo) { hasBackVideo_ = hasBackVideo; }
    BackCameraVersion backCameraVersion() const { return backCameraVersion_; }
    // Whether the loaded video has pillar camera files: it then shows six cameras.
    bool hasPillarVideo() const { return hasPillarVideo_; }
    CameraArrangement cameraArrangement() const { return camdeck::cameraArrangement(hasPillarVideo_); }
    // The camera's minutes whose files cannot be read at all, on the shared timeline.
    const std::vector<DamagedFile>& damagedFiles(Camera camera) const;
    Camera currentlyPlayingVideo() const { return currentlyPlayingVideo_; }
    void setCurrentlyPlayingVideo(Camera camera) { currentlyPlayingVideo_ = camera; }
    Camera scrubberCamera() const { return scrubberCamera_; }
    void setScrubberCamera(Camera camera) { scrubberCamera_ = camera; }
    bool videoLoaded() const { return videoLoaded_; }
    // The last reported time of the longest camera, in seconds (what the controls show).
    double currentPosition() const { return currentPosition_; }
    bool hasTimeObserver() const { return scrubberObserver_.has_value(); }

    // The camera's player; null before the first video is loaded.
    media::Player* player(Camera camera) const;
    const std::shared_ptr<media::PlaybackClock>& clock() const { return clock_; }

signals:
    void pausedChanged(bool paused);
    void playbackRateChanged(float rate, const QString& text);
    // Every 0.25 s of playback of the longest camera: its time and that time as a fraction of its length.
    void timeReported(double seconds, double fraction);
    void videoLoadedChanged(bool loaded);
    // A video was built: lay the views out for all four cameras and make the scrubber's thumbnails.
    void videoBuilt();
    // The player was emptied: the scrubber goes black and stops making thumbnails.
    void videoUnloaded();
    // Nothing to play: the controls may hide.
    void nothingToShow();
    void playersCreated();

private:
    void showVideo(CameraCompositions built, std::optional<media::MediaTime> keep);
    void ensurePlayers();
    void shareDecoderThreads();
    void removeTimeObserver();
    void installTimeObserver();
    void onTime(media::MediaTime time);
    void playerItemDidPlayToEnd(media::PlayerItem* item);
    std::optional<media::MediaTime> positionToKeep(bool fromStart) const;

    std::shared_ptr<media::PlaybackClock> clock_;
    std::map<Camera, std::unique_ptr<media::Player>> players_;
    std::map<Camera, media::Composition> compositions_;
    std::map<Camera, media::MediaTime> durations_;
    std::int32_t defaultTimescale_ = 0;
    std::optional<std::pair<Camera, media::MediaTime>> maxDurationCamera_;
    Camera currentlyPlayingVideo_ = Camera::all;
    Camera scrubberCamera_ = Camera::front;
    bool paused_ = true;
    bool hasBackVideo_ = false;
    bool hasPillarVideo_ = false;
    std::map<Camera, std::vector<DamagedFile>> damagedFiles_;
    BackCameraVersion backCameraVersion_ = BackCameraVersion::modern;
    std::optional<media::Player::TimeObserverToken> scrubberObserver_;
    float playbackRate_ = 1;
    bool videoLoaded_ = false;
    double currentPosition_ = 0;
    QTimer rateTimer_; // the chosen rate, 0.2 s after a resume
    // Scrubbing shows keyframes while the pointer moves, and the exact frame once it rests this long.
    QTimer exactScrubTimer_;
    media::MediaTime scrubTarget_;
    std::optional<media::MediaTime> previewReturn_; // where a hover preview found the clock
    int queuedSteps_ = 0;                           // frames to step once the pending step is decided
    CompositionLoader loader_;                      // last: its threads are joined before the rest goes
};

} // namespace camdeck
