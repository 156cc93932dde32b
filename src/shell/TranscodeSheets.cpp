// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/TranscodeSheets.h"

#include "shell/ProgressSheet.h"
#include "ui_TranscodeProgressSheet.h"
#include "ui_TranscodeWindow.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace camdeck {

namespace {

// In slider steps, ten to the megabit: the range runs from 10 to 500.
constexpr int minimumQualitySteps = 1 * transcodeSliderStepsPerMbps;  // 1.0 Mbit/s
constexpr int maximumQualitySteps = 50 * transcodeSliderStepsPerMbps; // 50.0 Mbit/s

// Rounds to the nearest step, so a float product that lands just under a whole number does not
// lose one: 12.34 Mbit/s becomes 123.4 and then step 123.
int stepsForQuality(float mbps) {
    return int(std::lround(mbps * float(transcodeSliderStepsPerMbps)));
}

} // namespace

// Both dialogs are children of the window and are deleted with it, while the Ui objects that point
// to their widgets belong to this class. The widget pointers are therefore usable only as long as
// the window lives.
TranscodeSheets::TranscodeSheets(QWidget* window, QObject* parent)
    : QObject(parent), window_(window), windowUi_(std::make_unique<Ui::TranscodeWindow>()),
      sheetUi_(std::make_unique<Ui::TranscodeProgressSheet>()) {
    transcodeWindow_ = new QDialog(window_);
    windowUi_->setupUi(transcodeWindow_);
    transcodeWindow_->setWindowModality(Qt::WindowModal);
    QSlider* slider = windowUi_->transcodeQualitySlider;
    slider->setRange(minimumQualitySteps, maximumQualitySteps);
    slider->setSingleStep(1);
    slider->setPageStep(transcodeSliderStepsPerMbps);
    slider->setValue(stepsForQuality(defaultTranscodeQuality));
    // The toggle's initial state comes from the form, and toggled is not emitted for it, so the
    // slider is matched to it by hand.
    slider->setEnabled(!windowUi_->transcodeDefaultToggle->isChecked());
    connect(slider, &QSlider::valueChanged, this, &TranscodeSheets::showQualityText);
    connect(windowUi_->transcodeDefaultToggle, &QCheckBox::toggled, this,
            &TranscodeSheets::toggleDefaultTranscodeSettings);
    connect(windowUi_->beginTranscodeButton, &QPushButton::clicked, this,
            &TranscodeSheets::beginTranscodeButtonClick);
    connect(windowUi_->cancelTranscodeButton, &QPushButton::clicked, this,
            &TranscodeSheets::cancelTranscodeButtonClick);
    // Every way of closing the dialog arrives here, including Escape, which rejects with 0. Only
    // the code 1 from Begin starts a batch.
    connect(transcodeWindow_, &QDialog::finished, this, &TranscodeSheets::transcodeWindowDidEnd);
    // The slider got its value before valueChanged was connected, so the first text has to be set
    // explicitly.
    showQualityText();

    sheetDialog_ = new QDialog(window_);
    sheetUi_->setupUi(sheetDialog_);
    progressSheet_ = new ProgressSheet(
        sheetDialog_, sheetUi_->cancelTranscodeProgressButton,
        [this] { cancelTranscodeProgressButtonClick(); }, this);
    wireController();
}

// The body runs before any member is destroyed, so the controller has no callbacks left by the
// time its own destructor runs.
TranscodeSheets::~TranscodeSheets() {
    // The controller stops a running batch as it goes; the sheets may already be gone with the window.
    controller_.setCallbacks({});
}

// The callbacks look into hooks_ when they are called, not now. That lets setHooks() come after
// construction or replace the hooks later, and an empty hook is simply passed over.
void TranscodeSheets::wireController() {
    TranscodeCallbacks callbacks;
    callbacks.pausePlayback = [this] {
        if (hooks_.pausePlayback)
            hooks_.pausePlayback();
    };
    callbacks.showProgressSheet = [this] {
        // The sheet is reused for every batch, so the text and bar of the previous one are reset
        // before it shows.
        sheetUi_->transcodeStatusLabel->setText(tr("Transcoding..."));
        sheetUi_->transcodeProgressBar->setValue(0);
        progressSheet_->begin();
    };
    callbacks.setStatus = [this](const QString& status) { sheetUi_->transcodeStatusLabel->setText(status); };
    callbacks.setProgress = [this](double percent) {
        // Clamped before rounding, so a percentage slightly out of range cannot reach the bar:
        // 42.6 shows as 43 and 100.4 as 100.
        sheetUi_->transcodeProgressBar->setValue(int(std::lround(std::clamp(percent, 0.0, 100.0))));
    };
    callbacks.endProgressSheet = [this] { progressSheet_->end(); };
    callbacks.reloadVideo = [this] {
        if (hooks_.reloadVideo)
            hooks_.reloadVideo();
    };
    callbacks.startExport = [this](const std::vector<QString>& written) {
        if (hooks_.startExport)
            hooks_.startExport(written);
    };
    callbacks.batchEnded = [this](const TranscodeBatchResult& result) {
        // An empty message means there is nothing to explain, and only the signal is sent. With a
        // message, the signal still follows.
        if (!result.message.isEmpty()) {
            // A batch that could not run says why instead of leaving a sheet that never closes.
            showSheetMessage(window_, tr("Re-encoding Failed"), tr("The video could not be re-encoded."),
                             result.message);
        }
        emit batchEnded(result);
    };
    controller_.setCallbacks(std::move(callbacks));
}

void TranscodeSheets::transcodeSelectedVideos() {
    // open() returns at once. The user's choice comes later through finished, in
    // transcodeWindowDidEnd().
    transcodeWindow_->open();
}

// Turning the default on moves the slider to the default quality, which also updates the label
// through valueChanged. Turning it off only unlocks the slider: it stays at the default, and an
// earlier choice is not brought back.
void TranscodeSheets::toggleDefaultTranscodeSettings() {
    QSlider* slider = windowUi_->transcodeQualitySlider;
    if (windowUi_->transcodeDefaultToggle->isChecked()) {
        slider->setEnabled(false);
        slider->setValue(stepsForQuality(defaultTranscodeQuality));
    } else {
        slider->setEnabled(true);
    }
}

void TranscodeSheets::beginTranscodeButtonClick() {
    // done() hides the dialog and emits finished with this code, so the batch is started from
    // transcodeWindowDidEnd() and not from here.
    transcodeWindow_->done(1);
}

void TranscodeSheets::cancelTranscodeButtonClick() {
    transcodeWindow_->done(0);
}

void TranscodeSheets::transcodeWindowDidEnd(int returnCode) {
    if (returnCode == 1)
        transcodeCurrentVideo();
}

void TranscodeSheets::transcodeCurrentVideo() {
    // The row is asked for after Begin, not when the window opened, so the batch gets the video
    // loaded at this moment.
    const TableRowPtr row = hooks_.currentRow ? hooks_.currentRow() : nullptr;
    if (!row)
        return; // the command is disabled without a loaded video
    // The quality is read from the slider even when the default is on, which works because the
    // toggle has already moved the slider there.
    controller_.transcodeCurrentVideo(*row, transcoderQuality());
}

void TranscodeSheets::cancelTranscodeProgressButtonClick() {
    controller_.cancelTranscodeProgressButtonClick();
}

// Takes only the sources: the slider's quality is not passed on, unlike for the current video.
void TranscodeSheets::transcodeForExport(const std::vector<QString>& sources) {
    controller_.transcodeForExport(sources);
}

float TranscodeSheets::transcoderQuality() const {
    // The inverse of stepsForQuality(): step 73 is 7.3 Mbit/s.
    return float(windowUi_->transcodeQualitySlider->value()) / float(transcodeSliderStepsPerMbps);
}

void TranscodeSheets::showQualityText() {
    // One decimal is exactly the slider's resolution, so neighbouring steps never show the same
    // text.
    windowUi_->transcodeQualityLabel->setText(tr("%1 Mbit/s").arg(double(transcoderQuality()), 0, 'f', 1));
}

// This and the accessors below return widgets that belong to the dialogs; callers must not delete
// them.
QDialog* TranscodeSheets::transcodeWindow() const {
    return transcodeWindow_;
}
QSlider* TranscodeSheets::transcodeQualitySlider() const {
    return windowUi_->transcodeQualitySlider;
}
QCheckBox* TranscodeSheets::transcodeDefaultToggle() const {
    return windowUi_->transcodeDefaultToggle;
}
QAbstractButton* TranscodeSheets::beginButton() const {
    return windowUi_->beginTranscodeButton;
}
QAbstractButton* TranscodeSheets::cancelButton() const {
    return windowUi_->cancelTranscodeButton;
}
QDialog* TranscodeSheets::transcodeProgressSheet() const {
    return sheetDialog_;
}
QLabel* TranscodeSheets::transcodeStatusLabel() const {
    return sheetUi_->transcodeStatusLabel;
}
QProgressBar* TranscodeSheets::transcodeProgressBar() const {
    return sheetUi_->transcodeProgressBar;
}

} // namespace camdeck
