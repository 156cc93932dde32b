// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The strip of player controls laid over the player: a translucent panel with the play/pause button,
// the jump-to-event button for events, the elapsed and total times and the slider with its playhead
// and the event's moment. It draws everything itself, hit-tests with the shapes of its last drawing,
// and reaches the playback session through its delegate and the videoScrubbed signal.

#include "playback/ControlsGeometry.h"
#include "playback/PauseWhileHeld.h"

#include <QPainterPath>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace camdeck {

class MultiCameraSession;

class PlayerControls : public QWidget {
    Q_OBJECT
public:
    explicit PlayerControls(QWidget* parent = nullptr);

    MultiCameraSession* delegate = nullptr;

    bool videoLoaded() const { return videoLoaded_; }
    void setVideoLoaded(bool loaded); // redraws
    double currentPosition = 0;       // seconds, from the session's time reports

    // Known after the first drawing with a video loaded.
    std::optional<double> sliderStartX() const { return sliderStartX_; }
    std::optional<double> sliderEndX() const { return sliderEndX_; }
    // The event's moment in seconds: 0 for a video without event metadata; none while no video is
    // loaded. Worked out from the session rather than left to the first drawing, so the menu can jump
    // before the controls were ever shown.
    std::optional<double> sentryTime() const;
    const QString& currentTimeText() const { return currentTime_; }
    const QString& endTimeText() const { return endTime_; }
    bool playButtonShown() const { return playButton_.has_value(); }
    bool highlighted() const; // a button shows its pressed highlight

    bool dragging() const { return dragging_.held(); }
    void setDragging(bool dragging);
    // Leaving the player area forgets a half-made press.
    void clearButtonClicks();

    static QFont labelFont();

signals:
    void videoScrubbed(double fraction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startHighlight(QTimer& timer);
    std::optional<double> sliderFraction(double x) const;
    bool sessionPaused() const;

    std::optional<QPainterPath> playButton_;
    std::optional<QPainterPath> playButtonHitMask_;
    bool playButtonClick_ = false;
    QTimer playButtonTimer_;
    std::optional<QPainterPath> pauseButton_;
    std::optional<QPainterPath> pauseButtonHitMask_;
    bool pauseButtonClick_ = false;
    QTimer pauseButtonTimer_;
    std::optional<QPainterPath> jumpButtonHitMask_;
    bool jumpButtonClick_ = false;
    QTimer jumpButtonTimer_;
    QString currentTime_;
    QString endTime_;
    // A drag seeks at most every 25 ms, to the latest position when the timer fires.
    QTimer dragTimer_;
    double dragFraction_ = 0;
    std::optional<double> sliderStartX_;
    std::optional<double> sliderEndX_;
    PauseWhileHeld dragging_;
    bool videoLoaded_ = false;
};

} // namespace camdeck
