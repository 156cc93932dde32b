// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/MultiCameraSession.h"

#include "media/DecoderThreads.h"
#include "platform/Settings.h"
#include "playback/CameraCompositions.h"
#include "playback/CameraPlayerItem.h"
#include "playback/ControlsGeometry.h"
#include "playback/PlaybackLog.h"

#include <cmath>
#include <thread>

namespace camdeck {

using media::MediaTime;

namespace {

constexpr int rateDelayMs = 200;
// The pointer rests (or the slider was released) when no scrub came for this long.
constexpr int scrubRestMs = 120;
constexpr double timeReportInterval = 0.25;
// Seeks to seconds before any footage set a time scale.
constexpr std::int32_t fallbackTimescale = 600;

} // namespace

MultiCameraSession::MultiCameraSession(QObject* parent, CompositionBuilder build)
    : QObject(parent), clock_(std::make_shared<media::PlaybackClock>()),
      loader_(
          build ? std::move(build)
                : [](const QString& folder, const MinuteList& list, const std::function<bool()>& cancelled) {
                      return buildCameraCompositions(folder, list, cancelled);
                  }) {
    rateTimer_.setSingleShot(true);
    rateTimer_.setInterval(rateDelayMs);
    exactScrubTimer_.setSingleShot(true);
    exactScrubTimer_.setInterval(scrubRestMs);
    connect(&exactScrubTimer_, &QTimer::timeout, this, [this] { clock_->seek(scrubTarget_); });
    connect(clock_.get(), &media::PlaybackClock::stepDecided, this, [this] {
        if (const int queued = std::exchange(queuedSteps_, 0))
            stepAllPlayers(queued);
    });
    connect(&rateTimer_, &QTimer::timeout, this, [this] {
        for (auto& [camera, player] : players_)
            player->setRate(playbackRate_);
    });
}

MultiCameraSession::~MultiCameraSession() = default;

const std::vector<DamagedFile>& MultiCameraSession::damagedFiles(Camera camera) const {
    static const std::vector<DamagedFile> none;
    const auto it = damagedFiles_.find(camera);
    return it == damagedFiles_.end() ? none : it->second;
}

media::Player* MultiCameraSession::player(Camera camera) const {
    const auto it = players_.find(camera);
    return it == players_.end() ? nullptr : it->second.get();
}

void MultiCameraSession::ensurePlayers() {
    if (!players_.empty())
        return;
    for (const Camera camera : realCameras) {
        auto player = std::make_unique<media::Player>(clock_);
        connect(player.get(), &media::Player::itemDidPlayToEnd, this,
                &MultiCameraSession::playerItemDidPlayToEnd);
        players_[camera] = std::move(player);
    }
    emit playersCreated();
}

std::optional<MediaTime> MultiCameraSession::positionToKeep(bool fromStart) const {
    if (fromStart)
        return std::nullopt;
    if (currentlyPlayingVideo_ == Camera::all)
        return MediaTime(static_cast<std::int64_t>(std::trunc(currentPosition_)), 1);
    // Zoomed into a camera that never had a player: there is no position, so the video starts over.
    const media::Player* zoomed = player(currentlyPlayingVideo_);
    if (!zoomed || !zoomed->currentItem())
        return std::nullopt;
    return zoomed->currentTime();
}

bool MultiCameraSession::changePlayingVideo(bool fromStart) {
    const std::optional<MediaTime> keep = positionToKeep(fromStart);
    removeTimeObserver();
    qCDebug(lcPlayback) << "loading" << (currentRow ? currentRow->url : QString());
    // Whatever this request brings, a load still under way for an earlier one must not show.
    loader_.cancel();
    if (!currentRow) {
        emit nothingToShow();
        return false;
    }
    const std::optional<MinuteList> list = videoMinuteList(*currentRow);
    if (!list) {
        hasBackVideo_ = false;
        return false;
    }
    loader_.load(minuteFolder(*currentRow), *list,
                 [this, keep](CameraCompositions built) { showVideo(std::move(built), keep); });
    return true;
}

void MultiCameraSession::showVideo(CameraCompositions built, std::optional<MediaTime> keep) {
    removeTimeObserver();
    compositions_ = std::move(built.compositions);
    durations_ = std::move(built.durations);
    hasBackVideo_ = built.hasBackVideo;
    hasPillarVideo_ = built.hasPillarVideo;
    damagedFiles_ = std::move(built.damagedFiles);
    // A pillar camera picked for the scrubber in the last video has nothing to show in this one.
    if (!hasPillarVideo_ && isPillar(scrubberCamera_))
        scrubberCamera_ = Camera::front;
    backCameraVersion_ = built.backCameraVersion;
    if (built.defaultTimescale > 0)
        defaultTimescale_ = built.defaultTimescale;

    ensurePlayers();
    rateTimer_.stop();
    queuedSteps_ = 0;
    shareDecoderThreads();
    for (auto& [camera, player] : players_) {
        player->replaceCurrentItem(std::make_shared<CameraPlayerItem>(compositions_[camera], camera));
        player->setRate(0);
    }
    // One clock drives the four players, so one seek puts them all at the same moment.
    clock_->seek(keep.value_or(MediaTime::zero()));
    currentPosition_ = clock_->time().seconds();
    // Before the views and the scrubber hear of the new video: the strip maps this video's length.
    maxDurationCamera_ = camdeck::maxDurationCamera(durations_);
    emit videoBuilt();

    videoLoaded_ = true;
    currentlyPlayingVideo_ = Camera::all;
    emit videoLoadedChanged(true);
    installTimeObserver();
    setPaused(false);
}

// The players of the video share one budget of decoding threads, in proportion to their pictures'
// sizes (a newer car's front camera has four times the pixels of the others).
void MultiCameraSession::shareDecoderThreads() {
    std::vector<std::int64_t> weights;
    for (const auto& [camera, player] : players_) {
        const auto& tracks = compositions_[camera].tracks();
        const media::VideoSize size = tracks.empty() ? media::VideoSize{} : tracks.front().naturalSize();
        weights.push_back(std::int64_t{size.width} * size.height);
    }
    const std::vector<int> shares =
        media::divideDecoderThreads(media::decoderThreadTotal(media::usableCores()), weights);
    std::size_t i = 0;
    for (auto& [camera, player] : players_)
        player->setDecoderThreads(shares[i++]);
}

void MultiCameraSession::removeTimeObserver() {
    if (!scrubberObserver_)
        return;
    if (maxDurationCamera_) {
        if (media::Player* p = player(maxDurationCamera_->first))
            p->removeTimeObserver(*scrubberObserver_);
    }
    scrubberObserver_.reset();
}

void MultiCameraSession::installTimeObserver() {
    if (!maxDurationCamera_) {
        return;
    }
    media::Player* longest = player(maxDurationCamera_->first);
    if (!longest || !longest->currentItem())
        return;
    const MediaTime interval =
        MediaTime::fromSeconds(timeReportInterval, longest->currentItem()->duration().timeScale);
    // An item without a usable time scale gets no observer: nothing would advance by itself.
    if (!interval.isValid() || interval.value == 0)
        return;
    qCDebug(lcPlayback) << "the scrubber follows" << cameraName(maxDurationCamera_->first);
    scrubberObserver_ = longest->addPeriodicTimeObserver(interval, [this](MediaTime t) { onTime(t); });
}

void MultiCameraSession::onTime(MediaTime time) {
    if (!maxDurationCamera_)
        return;
    const media::Player* longest = player(maxDurationCamera_->first);
    if (!longest || !longest->currentItem())
        return;
    const double duration = longest->currentItem()->duration().seconds();
    currentPosition_ = time.seconds();
    emit timeReported(currentPosition_, duration > 0 ? currentPosition_ / duration : 0);
}

bool MultiCameraSession::atEnd() const {
    return videoLoaded_ && maxDurationCamera_ && clock_->time() >= maxDurationCamera_->second;
}

void MultiCameraSession::setPaused(bool paused) {
    // Play at the end plays the video again from its start, as desktop players do; otherwise the
    // controls would say "playing" over a picture that cannot move.
    if (!paused && atEnd())
        clock_->seek(MediaTime::zero());
    paused_ = paused;
    if (!paused && exactScrubTimer_.isActive()) {
        exactScrubTimer_.stop(); // playing on from the scrubbed moment, exactly
        clock_->seek(scrubTarget_);
    }
    if (!paused) {
        for (auto& [camera, player] : players_)
            player->play();
        rateTimer_.start();
    } else {
        // A pause right after a resume must not be undone by the resume's pending rate change.
        rateTimer_.stop();
        for (auto& [camera, player] : players_)
            player->pause();
    }
    emit pausedChanged(paused_);
}

void MultiCameraSession::applyPlaybackRate(float rate) {
    if (!std::isfinite(rate))
        return;
    playbackRate_ = rate;
    setPaused(rate == 0.0f);
    emit playbackRateChanged(rate, rateText(rate));
    platform::Settings().setValue(platform::Setting::defaultRate, double(rate));
}

void MultiCameraSession::seekAllPlayers(double seconds) {
    const MediaTime target =
        MediaTime::fromSeconds(seconds, defaultTimescale_ > 0 ? defaultTimescale_ : fallbackTimescale);
    if (!target.isValid() || players_.empty())
        return;
    queuedSteps_ = 0; // a seek replaces the steps still to come
    clock_->seek(max(target, MediaTime::zero()));
}

void MultiCameraSession::stepAllPlayers(int count) {
    if (clock_->stepPending()) {
        queuedSteps_ += count;
        return;
    }
    for (auto& [camera, player] : players_)
        if (player->currentItem())
            player->stepByCount(count);
}

void MultiCameraSession::jumpToSentryEvent(std::optional<double> sentryTime) {
    if (sentryTime)
        seekAllPlayers(*sentryTime);
}

void MultiCameraSession::videoScrubbed(double fraction) {
    if (!std::isfinite(fraction) || !maxDurationCamera_)
        return;
    const media::Player* longest = player(maxDurationCamera_->first);
    if (!longest || !longest->currentItem())
        return;
    const MediaTime duration = longest->currentItem()->duration();
    const double target = fraction * duration.seconds();
    qCDebug(lcPlayback) << "seek to" << target << "s";
    // Every camera goes to the same moment of the shared timeline; one seek of their clock does it.
    // While paused (hovering, dragging) a keyframe is shown at once and the exact frame when the
    // pointer rests; playing, the seek is exact.
    scrubTarget_ = max(MediaTime::fromSeconds(target, duration.timeScale > 0 ? duration.timeScale : 600),
                       MediaTime::zero());
    if (clock_->isPaused()) {
        clock_->seekToKeyframePreview(scrubTarget_);
        exactScrubTimer_.start();
    } else {
        exactScrubTimer_.stop();
        clock_->seek(scrubTarget_);
    }
}

void MultiCameraSession::beginScrubPreview() {
    if (!previewReturn_)
        previewReturn_ = clock_->time();
}

void MultiCameraSession::endScrubPreview(bool keepScrubbedPlace) {
    const std::optional<MediaTime> back = std::exchange(previewReturn_, std::nullopt);
    if (keepScrubbedPlace || !back)
        return;
    // Exactly where it was: the same time shows the same frame, and no exact seek to the hovered
    // place follows.
    exactScrubTimer_.stop();
    clock_->seek(*back);
}

void MultiCameraSession::playerItemDidPlayToEnd(media::PlayerItem* item) {
    const auto* ended = dynamic_cast<CameraPlayerItem*>(item);
    if (!ended || !maxDurationCamera_ || ended->camera != maxDurationCamera_->first)
        return;
    setPaused(true);
    // Stop the clock at the end rather than wherever it had run to by now.
    clock_->seek(item->duration());
}

void MultiCameraSession::unloadVideo() {
    loader_.cancel();
    setPaused(true);
    for (auto& [camera, player] : players_)
        player->replaceCurrentItem(nullptr);
    currentRow.reset();
    videoLoaded_ = false;
    emit videoUnloaded();
    emit videoLoadedChanged(false);
}

std::optional<double> MultiCameraSession::totalSeconds() const {
    if (!maxDurationCamera_ || defaultTimescale_ == 0)
        return std::nullopt;
    return maxDurationCamera_->second.seconds();
}

} // namespace camdeck
