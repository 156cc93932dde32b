// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The car's telemetry in the window: reads the playing video's track off the GUI thread, and keeps
// the overlay over the front (or zoomed) camera, the speed graph along the scrubber and the track on
// the event map at the moment on screen. Owns the Playback menu's "Show Telemetry" item (key T,
// remembered; greyed out for videos without telemetry) and the choice of speed unit.

#include "playback/SpeedGraphView.h"
#include "playback/TelemetryOverlay.h"
#include "telemetry/TelemetryLoader.h"
#include "telemetry/TelemetryText.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAction;
class QMenu;

namespace camdeck {

class MapPopover;
class WindowPlaybackSession;

class TelemetryPresenter : public QObject {
    Q_OBJECT
public:
    TelemetryPresenter(WindowPlaybackSession& playback, QMenu* playbackMenu, MapPopover* map,
                       QObject* parent = nullptr);
    ~TelemetryPresenter() override;

    QAction* showTelemetryItem() const { return showItem_; }
    QAction* speedInMphItem() const { return mphItem_; }
    TelemetryOverlay* overlay() const { return overlay_; }
    SpeedGraphView* speedGraph() const { return graph_; }
    const telemetry::VideoTelemetryPtr& telemetry() const { return loader_.current(); }
    // The unit chosen in the menu, else the locale's.
    static telemetry::SpeedUnit speedUnit();

signals:
    // The playing video's track arrived (also one without telemetry).
    void telemetryLoaded();

private:
    void playingRowChanged();
    void trackLoaded(const telemetry::VideoTelemetryPtr& track);
    void showTelemetryToggled(bool shown);
    void speedUnitToggled(bool mph);
    // The moment on screen: overlay values, overlay place, map marker.
    void refresh();
    void placeOverlay();

    WindowPlaybackSession& playback_;
    MapPopover* map_;
    telemetry::TelemetryLoader loader_;
    QString loadedUrl_;
    QAction* showItem_ = nullptr;
    QAction* mphItem_ = nullptr;
    QPointer<TelemetryOverlay> overlay_;
    QPointer<SpeedGraphView> graph_;
    QTimer refreshTimer_;
};

} // namespace camdeck
