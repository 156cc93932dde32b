// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ExportSheets.h"

#include "export/ExportDestination.h"
#include "export/ExportSizes.h"
#include "export/ExportSpan.h"
#include "media/ExportPreset.h"
#include "platform/Settings.h"
#include "shell/ProgressSheet.h"
#include "shell/TelemetryPresenter.h"
#include "telemetry/BurnInOverlay.h"
#include "telemetry/MovieTelemetry.h"
#include "ui_ExportOptionsView.h"
#include "ui_ExportProgressSheet.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QStandardPaths>
#include <cmath>

namespace camdeck {

namespace {} // namespace

ExportSheets::ExportSheets(QWidget* window, QObject* parent)
    : QObject(parent), window_(window), controller_(state_),
      optionsUi_(std::make_unique<Ui::ExportOptionsView>()),
      sheetUi_(std::make_unique<Ui::ExportProgressSheet>()) {
    buildSavePanel();

    sheetDialog_ = new QDialog(window_);
    sheetUi_->setupUi(sheetDialog_);
    progressSheet_ = new ProgressSheet(
        sheetDialog_, sheetUi_->cancelExportButton, [this] { cancelExport(); }, this);
    wireController();
}

ExportSheets::~ExportSheets() {
    // The sheets may already be gone with the window; a session ending now must not reach them.
    controller_.setCallbacks({});
}

void ExportSheets::buildSavePanel() {
    // Qt's own dialog: a desktop's native one cannot carry the size pop-up.
    savePanel_ = new QFileDialog(window_, tr("Export Video"));
    savePanel_->setOption(QFileDialog::DontUseNativeDialog);
    savePanel_->setAcceptMode(QFileDialog::AcceptSave);
    savePanel_->setFileMode(QFileDialog::AnyFile);
    savePanel_->setNameFilter(tr("MPEG-4 movie (*.mp4)"));
    savePanel_->setDefaultSuffix(QStringLiteral("mp4"));
    savePanel_->setWindowModality(Qt::WindowModal);

    auto* accessory = new QWidget(savePanel_);
    optionsUi_->setupUi(accessory);
    addLayoutPopUp(accessory);
    fillSizePopUp();
    addFrameRatePopUp(accessory);
    addBurnInCheckbox(accessory);
    addTelemetryFileCheckbox(accessory);
    if (auto* grid = qobject_cast<QGridLayout*>(savePanel_->layout()))
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());

    connect(savePanel_, &QFileDialog::finished, this, [this](int result) {
        const QStringList chosen = savePanel_->selectedFiles();
        saveFileChosen(result == QDialog::Accepted && !chosen.isEmpty() ? chosen.front() : QString());
    });
}

void ExportSheets::fillSizePopUp() {
    QComboBox* popUp = optionsUi_->exportSizePopUp;
    const QString selected = popUp->count() > 0
                                 ? popUp->currentData().toString()
                                 : QString::fromLatin1(media::defaultExportPresetName.data(),
                                                       qsizetype(media::defaultExportPresetName.size()));
    const bool all = state_.currentlyPlayingVideo == Camera::all;
    const ExportLayoutKind kind =
        all ? exportLayoutNamed(layoutPopUp_->currentData().toString()).value_or(ExportLayoutKind::grid)
            : ExportLayoutKind::grid;
    const media::VideoSize canvas =
        exportCanvasSize(state_.currentlyPlayingVideo, cameraArrangement(state_.hasPillarVideo), kind,
                         state_.hasBackVideo || !state_.currentRow);
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    for (const ExportSizeChoice& choice : exportSizeChoices(canvas, kind))
        popUp->addItem(choice.title(), choice.presetName);
    popUp->setCurrentIndex(std::max(popUp->findData(selected), 0));
}

void ExportSheets::addLayoutPopUp(QWidget* accessory) {
    layoutPopUp_ = new QComboBox(accessory);
    layoutPopUp_->setObjectName(QStringLiteral("layoutPopUp"));
    layoutPopUp_->addItem(tr("Grid"), exportLayoutName(ExportLayoutKind::grid));
    layoutPopUp_->addItem(tr("Wide"), exportLayoutName(ExportLayoutKind::wide));
    layoutPopUp_->addItem(tr("Row"), exportLayoutName(ExportLayoutKind::row));
    const QString stored = platform::Settings().value(platform::Setting::exportLayout).toString();
    layoutPopUp_->setCurrentIndex(std::max(0, layoutPopUp_->findData(stored)));
    if (auto* row = qobject_cast<QBoxLayout*>(accessory->layout()))
        row->insertWidget(row->count() - 1, layoutPopUp_);
    connect(layoutPopUp_, &QComboBox::currentIndexChanged, this, [this] {
        platform::Settings().setValue(platform::Setting::exportLayout,
                                      layoutPopUp_->currentData().toString());
        fillSizePopUp();
    });
}

void ExportSheets::addFrameRatePopUp(QWidget* accessory) {
    frameRatePopUp_ = new QComboBox(accessory);
    frameRatePopUp_->setObjectName(QStringLiteral("frameRatePopUp"));
    frameRatePopUp_->addItem(tr("Every frame (as recorded)"), exportFrameRateName(ExportFrameRate::source));
    frameRatePopUp_->addItem(tr("30 frames per second"), exportFrameRateName(ExportFrameRate::thirty));
    const QString stored = platform::Settings().value(platform::Setting::exportFrameRate).toString();
    frameRatePopUp_->setCurrentIndex(std::max(0, frameRatePopUp_->findData(stored)));
    if (auto* row = qobject_cast<QBoxLayout*>(accessory->layout()))
        row->insertWidget(row->count() - 1, frameRatePopUp_);
    connect(frameRatePopUp_, &QComboBox::currentIndexChanged, this, [this] {
        platform::Settings().setValue(platform::Setting::exportFrameRate,
                                      frameRatePopUp_->currentData().toString());
    });
}

void ExportSheets::addBurnInCheckbox(QWidget* accessory) {
    burnInCheckbox_ = new QCheckBox(tr("Burn in date, time and speed"), accessory);
    burnInCheckbox_->setObjectName(QStringLiteral("burnInCheckbox"));
    burnInCheckbox_->setChecked(platform::Settings().value(platform::Setting::exportBurnIn).toBool());
    if (auto* row = qobject_cast<QBoxLayout*>(accessory->layout()))
        row->insertWidget(row->count() - 1, burnInCheckbox_);
    connect(burnInCheckbox_, &QCheckBox::toggled, this,
            [](bool on) { platform::Settings().setValue(platform::Setting::exportBurnIn, on); });
}

void ExportSheets::addTelemetryFileCheckbox(QWidget* accessory) {
    telemetryFileCheckbox_ = new QCheckBox(tr("Save telemetry as GPX beside the movie"), accessory);
    telemetryFileCheckbox_->setObjectName(QStringLiteral("telemetryFileCheckbox"));
    telemetryFileCheckbox_->setChecked(
        platform::Settings().value(platform::Setting::exportTelemetryFile).toBool());
    if (auto* row = qobject_cast<QBoxLayout*>(accessory->layout()))
        row->insertWidget(row->count() - 1, telemetryFileCheckbox_);
    connect(telemetryFileCheckbox_, &QCheckBox::toggled, this,
            [](bool on) { platform::Settings().setValue(platform::Setting::exportTelemetryFile, on); });
}

void ExportSheets::writeTelemetryFile() {
    if (!telemetryFileCheckbox_->isChecked() || destination_.isEmpty())
        return;
    QString error;
    // Footage without telemetry simply has none to save.
    if (telemetry::writeTelemetrySidecar(destination_, telemetry::TelemetryFileFormat::gpx, error) ==
        telemetry::SidecarOutcome::failed) {
        showSheetMessage(window_, tr("Telemetry Not Saved"),
                         tr("The movie was exported, but its telemetry file could not be written."), error);
    }
}

void ExportSheets::wireController() {
    ExportCallbacks callbacks;
    callbacks.pausePlayback = [this] {
        if (hooks_.pausePlayback)
            hooks_.pausePlayback();
    };
    callbacks.showProgressSheet = [this](const QString& status) {
        sheetUi_->exportStatusLabel->setText(status);
        sheetUi_->exportProgressBar->setValue(0);
        progressSheet_->begin();
    };
    callbacks.setProgress = [this](double percent) {
        sheetUi_->exportProgressBar->setValue(int(std::lround(std::clamp(percent, 0.0, 100.0))));
    };
    callbacks.endProgressSheet = [this] { progressSheet_->end(); };
    callbacks.transcodeForExport = [this](const std::vector<QString>& sources) {
        if (hooks_.transcodeForExport)
            hooks_.transcodeForExport(sources);
    };
    callbacks.exportEnded = [this](ExportOutcome outcome, const QString& error) {
        if (outcome == ExportOutcome::failed) {
            // Re-encoding did not help (or was not possible): say so rather than end silently.
            showSheetMessage(window_, tr("Export Failed"), tr("The video could not be exported."), error);
        }
        if (outcome == ExportOutcome::completed)
            writeTelemetryFile();
        if (outcome == ExportOutcome::completed && !state_.unreadableFiles.empty()) {
            showSheetMessage(window_, tr("Exported With Damaged Files"),
                             tr("The video was exported, but some of its files are damaged."),
                             unreadableFilesWarning(state_.unreadableFiles));
        }
        emit exportEnded(outcome, error);
    };
    controller_.setCallbacks(std::move(callbacks));
}

QString ExportSheets::exportPathForChoice(const QString& chosenPath) {
    if (QFileInfo(chosenPath).suffix().compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0)
        return chosenPath;
    return chosenPath + QStringLiteral(".mp4");
}

QString ExportSheets::selectedPresetName() const {
    return optionsUi_->exportSizePopUp->currentData().toString();
}

void ExportSheets::openSavePanel(const QString& title, const QString& suggestedName) {
    // Never the program's working folder.
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (const auto folder = platform::Settings().defaultExportLocation();
        folder && QFileInfo(*folder).isDir())
        savePanel_->setDirectory(*folder);
    else
        savePanel_->setDirectory(QFileInfo(videos).isDir() ? videos : QDir::homePath());
    savePanel_->setWindowTitle(title);
    // One camera enlarged has no layout to choose.
    layoutPopUp_->setEnabled(state_.currentlyPlayingVideo == Camera::all);
    fillSizePopUp();
    savePanel_->selectFile(suggestedName);
    savePanel_->open();
}

void ExportSheets::exportCurrentVideo() {
    state_.span.clear();
    state_.transcodingForExport = false;
    if (hooks_.readCurrentVideo)
        hooks_.readCurrentVideo(state_);
    // Suggest the video's own stamp as the movie's name.
    openSavePanel(tr("Export Video"),
                  state_.currentRow ? QFileInfo(state_.currentRow->url).fileName() + QStringLiteral(".mp4")
                                    : QString());
}

void ExportSheets::exportSpan(std::vector<SpanMinute> span) {
    if (span.empty()) {
        showSheetMessage(window_, tr("Nothing to Export"), tr("The selected videos have no camera files."),
                         {});
        return;
    }
    state_.span = std::move(span);
    state_.currentRow = state_.span.front().row;
    state_.currentlyPlayingVideo = Camera::all;
    state_.hasBackVideo = spanHasCamera(state_.span, Camera::back);
    state_.hasPillarVideo =
        spanHasCamera(state_.span, Camera::leftPillar) || spanHasCamera(state_.span, Camera::rightPillar);
    state_.backCameraVersion = BackCameraVersion::modern;
    state_.defaultTimescale = initialDefaultTimescale;
    state_.selectedRanges.clear();
    state_.scrubberDuration.reset();
    state_.transcodingForExport = false;
    // Named by its first minute and the end of its last (a minute's files are at most a minute long).
    const QDateTime first = state_.span.front().minute;
    const QDateTime end = state_.span.back().minute.addSecs(60);
    const QLocale locale;
    const bool oneDay = first.date() == end.date();
    const QString title = oneDay ? tr("Export %1, %2 to %3 as One Movie")
                                       .arg(locale.toString(first.date(), QLocale::ShortFormat),
                                            locale.toString(first.time(), QLocale::ShortFormat),
                                            locale.toString(end.time(), QLocale::ShortFormat))
                                 : tr("Export %1 to %2 as One Movie")
                                       .arg(locale.toString(first, QLocale::ShortFormat),
                                            locale.toString(end, QLocale::ShortFormat));
    openSavePanel(title,
                  first.toString(QStringLiteral("yyyy-MM-dd_HH-mm")) + QStringLiteral(" to ") +
                      end.toString(oneDay ? QStringLiteral("HH-mm") : QStringLiteral("yyyy-MM-dd_HH-mm")) +
                      QStringLiteral(".mp4"));
}

void ExportSheets::saveFileChosen(const QString& chosenPath) {
    if (chosenPath.isEmpty())
        return;
    const QString destination = exportPathForChoice(chosenPath);
    if (destination != chosenPath && QFileInfo::exists(destination)) {
        // The panel asked about replacing the name typed, not this one: ask again for this one.
        savePanel_->selectFile(destination);
        savePanel_->open();
        return;
    }
    if (hooks_.readCurrentVideo && state_.span.empty())
        hooks_.readCurrentVideo(state_);
    // A recorded file is never an export's destination: say why and leave the footage alone. A span
    // writes over no file of any video it draws on.
    for (const TableRowPtr& source :
         state_.span.empty() ? std::vector<TableRowPtr>{state_.currentRow} : spanRows(state_.span)) {
        if (!source)
            continue;
        if (const QString refusal = exportDestinationRefusal(destination, *source); !refusal.isEmpty()) {
            showSheetMessage(window_, tr("Export Not Possible"), tr("The movie cannot be saved there."),
                             refusal);
            return;
        }
    }
    // The folder of the file, not the file, is what the next panel opens in.
    platform::Settings().setValue(platform::Setting::defaultExportLocation,
                                  QFileInfo(destination).absolutePath());
    state_.frameOverlay = nullptr;
    if (burnInCheckbox_->isChecked())
        state_.frameOverlay = [unit =
                                   TelemetryPresenter::speedUnit()](const media::Composition& composition) {
            return telemetry::makeBurnInFrameOverlay(composition, unit);
        };
    state_.frameRate =
        exportFrameRateNamed(frameRatePopUp_->currentData().toString()).value_or(ExportFrameRate::source);
    state_.layout =
        exportLayoutNamed(layoutPopUp_->currentData().toString()).value_or(ExportLayoutKind::grid);
    destination_ = destination;
    controller_.exportTo(destination, selectedPresetName());
}

void ExportSheets::cancelExport() {
    controller_.cancelExport();
}

void ExportSheets::exportTranscoded(const std::vector<QString>& reencoded) {
    controller_.exportTranscoded(reencoded);
}

QWidget* ExportSheets::exportOptionsView() const {
    return optionsUi_->exportSizePopUp->parentWidget();
}
QComboBox* ExportSheets::exportSizePopUp() const {
    return optionsUi_->exportSizePopUp;
}
QDialog* ExportSheets::exportProgressSheet() const {
    return sheetDialog_;
}
QLabel* ExportSheets::exportStatusLabel() const {
    return sheetUi_->exportStatusLabel;
}
QProgressBar* ExportSheets::exportProgressBar() const {
    return sheetUi_->exportProgressBar;
}

} // namespace camdeck
