// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's side of an export: the save panel with its size pop-up, and the progress sheet with
// its bar and Cancel button. The export itself is the export controller's, the same one the command
// line drives; this class only asks, shows and forwards.

#include "export/ExportController.h"
#include "export/ExportVideoState.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QFileDialog;
class QLabel;
class QProgressBar;
class QWidget;

namespace Ui {
class ExportOptionsView;
class ExportProgressSheet;
} // namespace Ui

namespace camdeck {

class ProgressSheet;

// What the export needs from the rest of the window; any may be empty.
struct ExportSheetsHooks {
    std::function<void(ExportVideoState&)> readCurrentVideo; // the loaded video, zoom and ranges
    std::function<void()> pausePlayback;
    std::function<void(const std::vector<QString>& sources)> transcodeForExport;
};

class ExportSheets : public QObject {
    Q_OBJECT
public:
    explicit ExportSheets(QWidget* window, QObject* parent = nullptr);
    ~ExportSheets() override;

    void setHooks(ExportSheetsHooks hooks) { hooks_ = std::move(hooks); }

    // Actions.
    void exportCurrentVideo(); // opens the save panel
    // Opens the same save panel for one movie of minutes across videos (several rows, a calendar
    // day), in time order; an empty span is said to have nothing to export.
    void exportSpan(std::vector<SpanMinute> span);
    void cancelExport();
    // After a re-encoding batch for this export: the same destination and size, on the new files
    // (`reencoded`, the files the batch wrote).
    void exportTranscoded(const std::vector<QString>& reencoded = {});

    // The save panel's outcome: a chosen file (empty when the panel was cancelled).
    void saveFileChosen(const QString& chosenPath);

    // The file the panel's choice stands for: "mp4" is the only file type, added when missing.
    static QString exportPathForChoice(const QString& chosenPath);
    // The identifier of the size pop-up's selected item: the export preset's name.
    QString selectedPresetName() const;

    ExportController& controller() { return controller_; }
    QFileDialog* savePanel() const { return savePanel_; }
    QWidget* exportOptionsView() const;
    QComboBox* exportSizePopUp() const;
    // "Burn in date, time and speed": remembered in the settings.
    QCheckBox* burnInCheckbox() const { return burnInCheckbox_; }
    // "Every frame (as recorded)" or "30 frames per second": remembered in the settings.
    QComboBox* frameRatePopUp() const { return frameRatePopUp_; }
    // "Grid", "Wide" or "Row" for every camera; remembered. The sizes follow it and the video.
    QComboBox* layoutPopUp() const { return layoutPopUp_; }
    QCheckBox* telemetryFileCheckbox() const { return telemetryFileCheckbox_; }
    QDialog* exportProgressSheet() const;
    QLabel* exportStatusLabel() const;
    QProgressBar* exportProgressBar() const;

signals:
    void exportEnded(camdeck::ExportOutcome outcome, const QString& error);

private:
    void buildSavePanel();
    // The folder of the last export, else the desktop's Videos folder, else home.
    void openSavePanel(const QString& title, const QString& suggestedName);
    // The sizes for the current video in the chosen layout, labelled with what they write; the
    // selected preset stays selected.
    void fillSizePopUp();
    void addLayoutPopUp(QWidget* accessory);
    void addBurnInCheckbox(QWidget* accessory);
    void addFrameRatePopUp(QWidget* accessory);
    void addTelemetryFileCheckbox(QWidget* accessory);
    // After an export: the car's telemetry beside the movie, when asked for and there is any.
    void writeTelemetryFile();
    void wireController();

    QWidget* window_;
    ExportSheetsHooks hooks_;
    ExportVideoState state_;
    ExportController controller_;
    std::unique_ptr<Ui::ExportOptionsView> optionsUi_;
    std::unique_ptr<Ui::ExportProgressSheet> sheetUi_;
    QFileDialog* savePanel_ = nullptr;
    QCheckBox* burnInCheckbox_ = nullptr;
    QComboBox* frameRatePopUp_ = nullptr;
    QComboBox* layoutPopUp_ = nullptr;
    QCheckBox* telemetryFileCheckbox_ = nullptr;
    QString destination_; // of the export in progress
    QDialog* sheetDialog_ = nullptr;
    ProgressSheet* progressSheet_ = nullptr;
};

} // namespace camdeck
