// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ExportChoices.h"

#include "export/ExportSizes.h"
#include "media/ExportPreset.h"
#include "platform/Settings.h"
#include "shell/TelemetryPresenter.h"
#include "telemetry/BurnInOverlay.h"
#include "ui_ExportOptionsView.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

namespace camdeck {

// Provides the controls for exporting a movie and turns them into an export state. The widgets are
// built once from the interface file and from code, and all choices but the size are read from the
// settings then and stored again as soon as they change. The sizes on offer depend on the camera,
// the video and the layout, so refresh() has to be called when the video or camera changes. On
// export, applyTo() fills in the state, while the preset and the telemetry file are asked for
// separately.
ExportChoices::ExportChoices(const ExportVideoState& video, QWidget* viewParent, QObject* parent)
    : QObject(parent), video_(video), ui_(std::make_unique<Ui::ExportOptionsView>()),
      view_(new QWidget(viewParent)) {
    ui_->setupUi(view_);
    // The layout comes before the sizes, because fillSizePopUp reads layoutPopUp_.
    addLayoutPopUp();
    fillSizePopUp();
    addFrameRatePopUp();
    addBurnInCheckbox();
    addSpeedBox();
    addTelemetryFileCheckbox();
}

// Defined here, where the Ui class is complete, as unique_ptr needs that to delete it.
ExportChoices::~ExportChoices() = default;

void ExportChoices::refresh() {
    // A layout arranges several cameras, so there is nothing to choose while a single one is
    // shown.
    layoutPopUp_->setEnabled(video_.currentlyPlayingVideo == Camera::all);
    fillSizePopUp();
}

void ExportChoices::applyTo(ExportVideoState& state) const {
    // Cleared first, so an overlay from an earlier export does not stay when the box is unticked.
    state.frameOverlay = nullptr;
    // The speed unit is read now and kept in the lambda, so a later change of unit does not affect
    // this export.
    if (burnInCheckbox_->isChecked())
        state.frameOverlay = [unit = TelemetryPresenter::speedUnit()](const media::Composition& composition) {
            return telemetry::makeBurnInFrameOverlay(composition, unit);
        };
    state.frameRate =
        exportFrameRateNamed(frameRatePopUp_->currentData().toString()).value_or(ExportFrameRate::source);
    state.layout = exportLayoutNamed(layoutPopUp_->currentData().toString()).value_or(ExportLayoutKind::grid);
    state.speed = speedBox_->value();
}

QString ExportChoices::presetName() const {
    return ui_->exportSizePopUp->currentData().toString();
}

bool ExportChoices::telemetryFileWanted() const {
    return telemetryFileCheckbox_->isChecked();
}

QComboBox* ExportChoices::sizePopUp() const {
    return ui_->exportSizePopUp;
}

void ExportChoices::fillSizePopUp() {
    QComboBox* popUp = ui_->exportSizePopUp;
    // Remembers the chosen preset before the list is cleared. On the first call the list is empty
    // and the default is used; its length is passed because the name is not taken to end in a null
    // character.
    const QString selected = popUp->count() > 0
                                 ? popUp->currentData().toString()
                                 : QString::fromLatin1(media::defaultExportPresetName.data(),
                                                       qsizetype(media::defaultExportPresetName.size()));
    const bool all = video_.currentlyPlayingVideo == Camera::all;
    const ExportLayoutKind kind =
        all ? exportLayoutNamed(layoutPopUp_->currentData().toString()).value_or(ExportLayoutKind::grid)
            : ExportLayoutKind::grid;
    // With no row loaded the back camera is assumed to be there.
    const media::VideoSize canvas =
        exportCanvasSize(video_.currentlyPlayingVideo, cameraArrangement(video_.hasPillarVideo), kind,
                         video_.hasBackVideo || !video_.currentRow);
    // Clearing and refilling would otherwise announce choices the user did not make.
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    for (const ExportSizeChoice& choice : exportSizeChoices(canvas, kind))
        popUp->addItem(choice.title(), choice.presetName);
    // findData gives -1 when the earlier preset is not offered for the new canvas, and the first
    // size is then selected.
    popUp->setCurrentIndex(std::max(popUp->findData(selected), 0));
}

// A negative position means just before the layout's last item. With 4 items the title goes in at
// 3, the count becomes 5, the field goes in at 4 and the old last item stays last. With position 0
// the title takes 0 and the field 1.
void ExportChoices::addLabelled(const QString& label, QWidget* field, int position) {
    auto* row = qobject_cast<QBoxLayout*>(view_->layout());
    if (!row)
        return;
    if (!label.isEmpty()) {
        auto* title = new QLabel(label, view_);
        title->setBuddy(field);
        row->insertWidget(position < 0 ? row->count() - 1 : position++, title);
    }
    row->insertWidget(position < 0 ? row->count() - 1 : position, field);
}

void ExportChoices::addLayoutPopUp() {
    layoutPopUp_ = new QComboBox(view_);
    layoutPopUp_->setObjectName(QStringLiteral("layoutPopUp"));
    layoutPopUp_->addItem(tr("Grid"), exportLayoutName(ExportLayoutKind::grid));
    layoutPopUp_->addItem(tr("Wide"), exportLayoutName(ExportLayoutKind::wide));
    layoutPopUp_->addItem(tr("Row"), exportLayoutName(ExportLayoutKind::row));
    const QString stored = platform::Settings().value(platform::Setting::exportLayout).toString();
    // An unset or unknown stored name is not found, and the -1 becomes 0, the grid.
    layoutPopUp_->setCurrentIndex(std::max(0, layoutPopUp_->findData(stored)));
    // First: the sizes beside it follow the layout.
    addLabelled(tr("Layout:"), layoutPopUp_, 0);
    // Connected only after the stored choice is set, so restoring it does not write it back.
    connect(layoutPopUp_, &QComboBox::currentIndexChanged, this, [this] {
        platform::Settings().setValue(platform::Setting::exportLayout,
                                      layoutPopUp_->currentData().toString());
        fillSizePopUp();
    });
}

void ExportChoices::addFrameRatePopUp() {
    frameRatePopUp_ = new QComboBox(view_);
    frameRatePopUp_->setObjectName(QStringLiteral("frameRatePopUp"));
    frameRatePopUp_->addItem(tr("Every frame (as recorded)"), exportFrameRateName(ExportFrameRate::source));
    frameRatePopUp_->addItem(tr("30 frames per second"), exportFrameRateName(ExportFrameRate::thirty));
    const QString stored = platform::Settings().value(platform::Setting::exportFrameRate).toString();
    frameRatePopUp_->setCurrentIndex(std::max(0, frameRatePopUp_->findData(stored)));
    addLabelled(tr("Frame rate:"), frameRatePopUp_);
    connect(frameRatePopUp_, &QComboBox::currentIndexChanged, this, [this] {
        platform::Settings().setValue(platform::Setting::exportFrameRate,
                                      frameRatePopUp_->currentData().toString());
    });
}

void ExportChoices::addSpeedBox() {
    speedBox_ = new QSpinBox(view_);
    speedBox_->setObjectName(QStringLiteral("speedBox"));
    // As the command line's --speed: real time, or a timelapse N times faster than real time.
    speedBox_->setRange(1, maximumExportSpeed);
    // Shown in place of the number and suffix at the minimum, 1.
    speedBox_->setSpecialValueText(tr("Real time"));
    speedBox_->setSuffix(tr(" times faster (timelapse)"));
    speedBox_->setValue(int(platform::Settings().value(platform::Setting::exportSpeed).toLongLong()));
    speedBox_->setToolTip(tr("A timelapse N times faster than real time (2 to %1)").arg(maximumExportSpeed));
    addLabelled(tr("Speed:"), speedBox_);
    connect(speedBox_, &QSpinBox::valueChanged, this,
            [](int speed) { platform::Settings().setValue(platform::Setting::exportSpeed, speed); });
}

void ExportChoices::addBurnInCheckbox() {
    burnInCheckbox_ = new QCheckBox(tr("Burn in date, time and speed"), view_);
    burnInCheckbox_->setObjectName(QStringLiteral("burnInCheckbox"));
    burnInCheckbox_->setChecked(platform::Settings().value(platform::Setting::exportBurnIn).toBool());
    // Without a label no title is added; the checkbox carries its own text.
    addLabelled({}, burnInCheckbox_);
    connect(burnInCheckbox_, &QCheckBox::toggled, this,
            [](bool on) { platform::Settings().setValue(platform::Setting::exportBurnIn, on); });
}

void ExportChoices::addTelemetryFileCheckbox() {
    telemetryFileCheckbox_ = new QCheckBox(tr("Save telemetry as GPX beside the movie"), view_);
    telemetryFileCheckbox_->setObjectName(QStringLiteral("telemetryFileCheckbox"));
    telemetryFileCheckbox_->setChecked(
        platform::Settings().value(platform::Setting::exportTelemetryFile).toBool());
    addLabelled({}, telemetryFileCheckbox_);
    connect(telemetryFileCheckbox_, &QCheckBox::toggled, this,
            [](bool on) { platform::Settings().setValue(platform::Setting::exportTelemetryFile, on); });
}

} // namespace camdeck
