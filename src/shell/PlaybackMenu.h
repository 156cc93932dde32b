// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Playback menu and the window's playback keys: play and pause, a frame back and forward, the
// start and the end of the video, the rate (one checked item, in step with the rate slider), the jump
// to the sentry event, and the player controls' visibility. Each item's title, check and enabled
// state follow the state they show as it changes.

#include "shell/WindowKeys.h"

#include <QObject>

class QActionGroup;

namespace Ui {
class MainWindow;
} // namespace Ui

namespace camdeck {

class WindowPlaybackSession;

class PlaybackMenu : public QObject {
    Q_OBJECT
public:
    PlaybackMenu(const Ui::MainWindow& ui, WindowPlaybackSession& playback, QObject* parent = nullptr);

    // The stored rate and controls' visibility, as the window opens.
    void restore();
    // Whether exactly one video is selected: only then can a paused video be resumed.
    void setOneVideoSelected(bool one);
    void handleKey(WindowKeyAction action);
    void setRate(int rate);
    void togglePlayerControlsVisibility();

    QActionGroup* rateGroup() const { return rates_; }

private:
    void updatePlayPause();
    void updateSentryJump();
    void updatePlayerControlsTitle();
    void showRate(int rate);

    const Ui::MainWindow& ui_;
    WindowPlaybackSession& playback_;
    QActionGroup* rates_;
    bool oneVideoSelected_ = false;
};

} // namespace camdeck
