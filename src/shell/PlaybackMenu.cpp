// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PlaybackMenu.h"

#include "platform/Settings.h"
#include "shell/WindowPlaybackSession.h"
#include "ui_MainWindow.h"

#include <QActionGroup>

namespace camdeck {

// Both references are kept and used by later slots, so the ui and the session must outlive this
// object.
PlaybackMenu::PlaybackMenu(const Ui::MainWindow& ui, WindowPlaybackSession& playback, QObject* parent)
    : QObject(parent), ui_(ui), playback_(playback), rates_(new QActionGroup(this)) {
    const QList<QAction*> rateItems{ui.actionRate1, ui.actionRate2, ui.actionRate3, ui.actionRate4,
                                    ui.actionRate5, ui.actionRate6, ui.actionRate7, ui.actionRate8,
                                    ui.actionRate9, ui.actionRate10};
    // Each item carries its rate as data, one more than its index: the first item holds 1, the
    // tenth 10. setRate() and showRate() read the data, while restore() relies on the order of the
    // list.
    for (int i = 0; i < rateItems.size(); ++i) {
        rateItems[i]->setData(i + 1);
        rates_->addAction(rateItems[i]);
    }
    rates_->setExclusive(true);
    // triggered is sent when an item is activated, not by setChecked(), so the check mark set in
    // showRate() does not come back here.
    connect(rates_, &QActionGroup::triggered, this, [this](QAction* item) { setRate(item->data().toInt()); });
    // Handles changes made on the slider itself. setRate() and restore() block this signal while
    // they move the slider.
    connect(ui.playbackRate, &QSlider::valueChanged, this, [this](int value) {
        showRate(value);
        playback_.applyPlaybackRate(float(value));
    });

    // The keys work wherever the window has the focus (the list hands them on); the menu shows them,
    // active only while the menu itself is open.
    const auto showKey = [](QAction* item, const QKeySequence& key) {
        item->setShortcut(key);
        item->setShortcutContext(Qt::WidgetShortcut);
    };
    showKey(ui.actionPlayPause, QKeySequence(Qt::Key_Space));
    showKey(ui.actionPreviousFrame, QKeySequence(Qt::Key_Left));
    showKey(ui.actionNextFrame, QKeySequence(Qt::Key_Right));
    showKey(ui.actionGoToStart, QKeySequence(Qt::Key_Home));
    showKey(ui.actionGoToEnd, QKeySequence(Qt::Key_End));
    connect(ui.actionPlayPause, &QAction::triggered, this,
            [this] { handleKey(WindowKeyAction::togglePaused); });
    connect(ui.actionPreviousFrame, &QAction::triggered, this,
            [this] { handleKey(WindowKeyAction::stepBackward); });
    connect(ui.actionNextFrame, &QAction::triggered, this,
            [this] { handleKey(WindowKeyAction::stepForward); });
    connect(ui.actionGoToStart, &QAction::triggered, this, [this] { handleKey(WindowKeyAction::goToStart); });
    connect(ui.actionGoToEnd, &QAction::triggered, this, [this] { handleKey(WindowKeyAction::goToEnd); });
    connect(ui.actionTogglePlayerControls, &QAction::triggered, this,
            &PlaybackMenu::togglePlayerControlsVisibility);

    connect(&playback_, &WindowPlaybackSession::pausedChanged, this, &PlaybackMenu::updatePlayPause);
    connect(&playback_, &WindowPlaybackSession::videoStateChanged, this, &PlaybackMenu::updateSentryJump);
    connect(ui.playerControlsAlwaysVisibleButton, &QAbstractButton::toggled, this,
            &PlaybackMenu::updatePlayerControlsTitle);
    // The signals connected above only report later changes, so the first titles and enabled state
    // are set by hand.
    updatePlayPause();
    updateSentryJump();
    updatePlayerControlsTitle();
}

// Brings the controls in line with the settings without applying the rate to the session: the
// blocker keeps the slider's valueChanged from reaching applyPlaybackRate().
void PlaybackMenu::restore() {
    const float rate = platform::Settings().defaultRate();
    {
        const QSignalBlocker blocker(ui_.playbackRate);
        ui_.playbackRate->setValue(int(rate));
    }
    ui_.rateLabel->setText(QString::number(rate, 'f', 1));
    // The value is read back from the slider, which clamps it to its own range. Rate 3 is the item
    // at index 2; an index outside the list yields null and checks nothing.
    if (QAction* item = rates_->actions().value(ui_.playbackRate->value() - 1))
        item->setChecked(true);
    ui_.playerControlsAlwaysVisibleButton->setChecked(platform::Settings().playerControlsAlwaysVisible());
}

void PlaybackMenu::setOneVideoSelected(bool one) {
    oneVideoSelected_ = one;
    updatePlayPause();
    updateSentryJump();
}

// The one path for the window's keys and the menu items, so both behave alike.
void PlaybackMenu::handleKey(WindowKeyAction action) {
    switch (action) {
    case WindowKeyAction::togglePaused:
        playback_.setPaused(!playback_.paused());
        break;
    case WindowKeyAction::stepBackward:
        // Pausing comes first, so that playback does not run on past the frame stepped to.
        // Stepping forward does the same.
        playback_.setPaused(true);
        playback_.stepAllPlayers(-1);
        break;
    case WindowKeyAction::stepForward:
        playback_.setPaused(true);
        playback_.stepAllPlayers(1);
        break;
    case WindowKeyAction::goToStart:
        playback_.goToStart();
        break;
    case WindowKeyAction::goToEnd:
        playback_.goToEnd();
        break;
    }
}

// With the slider's signal blocked, the label, the check mark and the session are updated here
// exactly once. This also works when the slider already stands at this rate and would send no
// signal.
void PlaybackMenu::setRate(int rate) {
    {
        const QSignalBlocker blocker(ui_.playbackRate);
        ui_.playbackRate->setValue(rate);
    }
    showRate(rate);
    playback_.applyPlaybackRate(float(rate));
}

// The group is exclusive, so checking the matching item unchecks the one before. A rate that no
// item carries changes the label and leaves the check mark where it was.
void PlaybackMenu::showRate(int rate) {
    ui_.rateLabel->setText(QString::number(double(rate), 'f', 1));
    for (QAction* item : rates_->actions())
        if (item->data().toInt() == rate)
            item->setChecked(true);
}

// The stored setting, not the button, decides the new state. The title is not set here: it follows
// from the button's toggled signal, which is sent only if its check state really changes.
void PlaybackMenu::togglePlayerControlsVisibility() {
    platform::Settings store;
    const bool alwaysVisible = !store.playerControlsAlwaysVisible();
    store.setValue(platform::Setting::playerControlsAlwaysVisible, alwaysVisible);
    ui_.playerControlsAlwaysVisibleButton->setChecked(alwaysVisible);
}

// "Resume" needs both conditions. With two videos selected and playback paused the item still
// reads "Pause".
void PlaybackMenu::updatePlayPause() {
    ui_.actionPlayPause->setText(oneVideoSelected_ && playback_.paused() ? tr("Resume") : tr("Pause"));
}

// The answer is asked of the session each time and not cached, so this must run whenever the
// loaded video or what is known of it changes.
void PlaybackMenu::updateSentryJump() {
    ui_.actionJumpToSentryEvent->setEnabled(playback_.hasSentryEventTime());
}

// The title names what a click would do, the opposite of the current state.
void PlaybackMenu::updatePlayerControlsTitle() {
    ui_.actionTogglePlayerControls->setText(ui_.playerControlsAlwaysVisibleButton->isChecked()
                                                ? tr("Autohide Player Controls")
                                                : tr("Show Player Controls"));
}

} // namespace camdeck
