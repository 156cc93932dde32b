// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's side of re-encoding: the transcode window (quality slider, default toggle, Begin and
// Cancel) and the progress sheet shared by in-place batches and those of a failed export. The batches
// are the transcode controller's, the same one the command line drives.

#include "library/TableRow.h"
#include "transcoding/TranscodeController.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QDialog;
class QLabel;
class QProgressBar;
class QSlider;
class QWidget;

namespace Ui {
class TranscodeWindow;
class TranscodeProgressSheet;
} // namespace Ui

namespace camdeck {

class ProgressSheet;

// What re-encoding needs from the rest of the window; any may be empty.
struct TranscodeSheetsHooks {
    std::function<TableRowPtr()> currentRow; // the video loaded in the player
    std::function<void()> pausePlayback;
    std::function<void()> reloadVideo; // after an in-place batch: load the video again from its start
    // After a batch for an export: export again; `written` are the files the batch wrote.
    std::function<void(const std::vector<QString>& written)> startExport;
};

// The slider counts tenths of a megabit per second.
inline constexpr int transcodeSliderStepsPerMbps = 10;

class TranscodeSheets : public QObject {
    Q_OBJECT
public:
    explicit TranscodeSheets(QWidget* window, QObject* parent = nullptr);
    ~TranscodeSheets() override;

    void setHooks(TranscodeSheetsHooks hooks) { hooks_ = std::move(hooks); }

    // Actions.
    void transcodeSelectedVideos(); // opens the transcode window
    void toggleDefaultTranscodeSettings();
    void beginTranscodeButtonClick();
    void cancelTranscodeButtonClick();
    void cancelTranscodeProgressButtonClick();
    // A failed export's sources, re-encoded before the export runs again.
    void transcodeForExport(const std::vector<QString>& sources);

    // The slider's value in Mbit/s.
    float transcoderQuality() const;

    TranscodeController& controller() { return controller_; }
    QDialog* transcodeWindow() const;
    QSlider* transcodeQualitySlider() const;
    QCheckBox* transcodeDefaultToggle() const;
    QAbstractButton* beginButton() const;
    QAbstractButton* cancelButton() const;
    QDialog* transcodeProgressSheet() const;
    QLabel* transcodeStatusLabel() const;
    QProgressBar* transcodeProgressBar() const;

signals:
    void batchEnded(const camdeck::TranscodeBatchResult& result);

private:
    void transcodeWindowDidEnd(int returnCode);
    void transcodeCurrentVideo();
    void showQualityText();
    void wireController();

    QWidget* window_;
    TranscodeSheetsHooks hooks_;
    TranscodeController controller_;
    std::unique_ptr<Ui::TranscodeWindow> windowUi_;
    std::unique_ptr<Ui::TranscodeProgressSheet> sheetUi_;
    QDialog* transcodeWindow_ = nullptr;
    QDialog* sheetDialog_ = nullptr;
    ProgressSheet* progressSheet_ = nullptr;
};

} // namespace camdeck
