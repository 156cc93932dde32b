// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/TelemetryPresenter.h"

#include "map/MapPopover.h"
#include "map/MapTrackView.h"
#include "platform/Settings.h"
#include "playback/CameraView.h"
#include "playback/PlayerBackgroundView.h"
#include "playback/ScrubberView.h"
#include "playback/SpeedGraphView.h"
#include "playback/TelemetryOverlay.h"
#include "shell/WindowPlaybackSession.h"
#include "telemetry/TelemetryCache.h"

#include <QAction>
#include <QMenu>

namespace camdeck {

namespace {

// About the rate of the car's frames at rate 1; reading the track is a binary search.
constexpr int refreshIntervalMs = 33;
// Map points: one every half second draws a smooth line.
constexpr double mapBucketSeconds = 0.5;

bool showTelemetrySetting() {
    return platform::Settings().value(platform::Setting::showTelemetry).toBool();
}

} // namespace

// The overlay and the graph are made only when the window and their host views exist, and both are
// QPointers that turn null if the host deletes them. Later code therefore tests them, and the map,
// before each use.
TelemetryPresenter::TelemetryPresenter(WindowPlaybackSession& playback, QMenu* playbackMenu, MapPopover* map,
                                       QObject* parent)
    : QObject(parent), playback_(playback), map_(map), loader_(telemetry::TelemetryCache::shared()) {
    showItem_ = new QAction(tr("Show Telemetry"), this);
    showItem_->setObjectName(QStringLiteral("actionShowTelemetry"));
    showItem_->setCheckable(true);
    // Both items get their stored state before toggled is connected below, so starting up does not
    // write the settings back.
    showItem_->setChecked(showTelemetrySetting());
    showItem_->setShortcut(QKeySequence(Qt::Key_T));
    // Both items stay disabled until trackLoaded() sees a track with telemetry.
    showItem_->setEnabled(false);
    mphItem_ = new QAction(tr("Speed in Miles per Hour"), this);
    mphItem_->setObjectName(QStringLiteral("actionSpeedInMph"));
    mphItem_->setCheckable(true);
    mphItem_->setChecked(speedUnit() == telemetry::SpeedUnit::milesPerHour);
    mphItem_->setEnabled(false);
    if (playbackMenu) {
        playbackMenu->addSeparator();
        playbackMenu->addAction(showItem_);
        playbackMenu->addAction(mphItem_);
        // Shortcuts of menu items work while the menu is closed only when the window holds them.
        if (QWidget* window = playbackMenu->window())
            window->addActions({showItem_, mphItem_});
    }
    connect(showItem_, &QAction::toggled, this, &TelemetryPresenter::showTelemetryToggled);
    connect(mphItem_, &QAction::toggled, this, &TelemetryPresenter::speedUnitToggled);

    if (PlaybackWindow* window = playback_.playbackWindow()) {
        const PlayerAreaViews& views = window->views();
        if (views.playerEnclosingView) {
            overlay_ = new TelemetryOverlay(views.playerEnclosingView);
            overlay_->setSpeedUnit(speedUnit());
            overlay_->hide();
        }
        if (views.scrubberView)
            graph_ = new SpeedGraphView(views.scrubberView);
    }
    if (map_)
        connect(map_->trackView(), &MapTrackView::seekRequested, this,
                [this](double seconds) { playback_.session().seekAllPlayers(seconds); });

    // The loader's answer takes the same path as a change of row: both end in trackLoaded(), the
    // one place that brings items, graph, map and timer into line with a track.
    connect(&loader_, &telemetry::TelemetryLoader::loaded, this,
            [this](const telemetry::VideoTelemetryPtr& track, int) { trackLoaded(track); });
    connect(&playback_, &WindowPlaybackSession::playingRowChanged, this,
            &TelemetryPresenter::playingRowChanged);
    refreshTimer_.setInterval(refreshIntervalMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &TelemetryPresenter::refresh);
}

TelemetryPresenter::~TelemetryPresenter() = default;

// A stored key that is missing or not recognised gives no unit, and the locale decides. That
// fallback is not stored, so it follows the locale until the user toggles the item.
telemetry::SpeedUnit TelemetryPresenter::speedUnit() {
    const QString stored = platform::Settings().value(platform::Setting::telemetrySpeedUnit).toString();
    return telemetry::speedUnitFromKey(stored).value_or(telemetry::speedUnitForLocale(QLocale()));
}

// Without a playing row the URL is empty, which differs from the last loaded one and so leads to
// cancel(). Calls that repeat the same state end at the comparison.
void TelemetryPresenter::playingRowChanged() {
    const TableRowPtr& row = playback_.playingRow();
    const QString url = row ? row->url : QString();
    // The same video loaded again (a change of show mode) keeps its track.
    if (url == loadedUrl_)
        return;
    loadedUrl_ = url;
    if (row)
        loader_.load(*row);
    else
        loader_.cancel();
    // Shows what the loader holds at this moment, so the graph and map do not wait for the loaded
    // signal to be updated; a track that arrives later comes through that signal.
    trackLoaded(loader_.current());
}

// A null track and a track without telemetry are treated alike: items disabled, graph cleared, map
// given an empty line, timer stopped. The signal is emitted in both cases.
void TelemetryPresenter::trackLoaded(const telemetry::VideoTelemetryPtr& track) {
    const bool has = track && track->hasTelemetry();
    showItem_->setEnabled(has);
    mphItem_->setEnabled(has);
    if (graph_) {
        if (has)
            graph_->setTelemetry(*track);
        else
            graph_->clear();
    }
    if (map_)
        map_->setTelemetryTrack(has ? telemetry::trackPoints(*track, mapBucketSeconds)
                                    : std::vector<telemetry::TrackPoint>{});
    // The timer runs only while there is telemetry to follow. Starting it when it already runs
    // merely restarts the interval.
    if (has)
        refreshTimer_.start();
    else
        refreshTimer_.stop();
    // Needed after a stop too: with no more ticks to come, this call is what takes the old values
    // off the overlay.
    refresh();
    emit telemetryLoaded();
}

// Only the overlay depends on this item. The timer is left running, because the marker on the map
// still has to follow playback.
void TelemetryPresenter::showTelemetryToggled(bool shown) {
    platform::Settings().setValue(platform::Setting::showTelemetry, shown);
    refresh();
}

// Runs only when the check mark changes, and from then on the stored unit takes precedence over
// the locale's. The overlay is told directly because it holds its own copy, set once in the
// constructor.
void TelemetryPresenter::speedUnitToggled(bool mph) {
    const auto unit = mph ? telemetry::SpeedUnit::milesPerHour : telemetry::SpeedUnit::kilometresPerHour;
    platform::Settings().setValue(platform::Setting::telemetrySpeedUnit, telemetry::speedUnitKey(unit));
    if (overlay_)
        overlay_->setSpeedUnit(unit);
}

// Called on every refresh, so the overlay follows resizing, zooming and a change of video without
// listening for any of them.
void TelemetryPresenter::placeOverlay() {
    PlaybackWindow* window = playback_.playbackWindow();
    if (!overlay_ || !window)
        return;
    const Camera shown = playback_.session().currentlyPlayingVideo();
    const auto& views = window->views().playerViews;
    // With all cameras on screen the overlay belongs to the front one; otherwise it goes to the
    // single camera shown.
    const auto it = views.find(shown == Camera::all ? Camera::front : shown);
    if (it == views.end() || !it->second || !it->second->isVisible()) {
        overlay_->hide();
        return;
    }
    // Over the picture itself, not the black bars the view may have around it.
    QRect picture = it->second->geometry();
    // Looked up by the camera actually found above, so the picture size belongs to the same view
    // as the geometry. Without a composition, a track or a positive size, the whole view is used.
    const auto composition = playback_.session().compositions().find(it->first);
    if (composition != playback_.session().compositions().end() && !composition->second.tracks().empty()) {
        const media::VideoSize size = composition->second.tracks().front().naturalSize();
        // The fit is worked out from sizes alone and so starts at the view's own corner; the
        // translation moves it into the parent's coordinates, as geometry() is. A picture at (0,
        // 60) in a view at (640, 0) ends up at (640, 60).
        if (size.width > 0 && size.height > 0)
            picture = CameraView::fittedRect(QSizeF(size.width, size.height), picture.size())
                          .translated(picture.topLeft())
                          .toRect();
    }
    overlay_->placeOver(picture);
    overlay_->raise();
}

// The timer's tick, also called directly after a new track or a toggle so that the change shows
// without waiting up to 33 ms.
void TelemetryPresenter::refresh() {
    const telemetry::VideoTelemetryPtr& track = loader_.current();
    // The playing row is checked as well as the track, so values are not shown once nothing is
    // playing, whatever the loader still holds.
    const bool has = track && track->hasTelemetry() && playback_.playingRow();
    const double seconds = playback_.session().clock()->time().seconds();
    if (overlay_) {
        // No value at all means hide: that covers missing telemetry, the item being off and a
        // moment for which the track has no values.
        const auto values = has && showItem_->isChecked() ? track->valuesAt(seconds) : std::nullopt;
        overlay_->setValues(values);
        placeOverlay();
        overlay_->setVisible(values.has_value() && overlay_->width() > 0);
    }
    // A hidden map is skipped. When it opens, the next tick puts the marker in place, as the timer
    // runs whenever there is a track to show.
    if (map_ && map_->isVisible())
        map_->trackView()->setPlaybackSeconds(seconds);
}

} // namespace camdeck
