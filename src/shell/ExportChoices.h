// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The choices the export's save panel shows beside the file name: layout, size, frame rate, burnt-in
// clock, speed and the telemetry file. Each is remembered in the settings as it changes, and the sizes
// are labelled with what they write for the video the panel is open for.

#include "export/ExportVideoState.h"

#include <QObject>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QWidget;

namespace Ui {
class ExportOptionsView;
} // namespace Ui

namespace camdeck {

class ExportChoices : public QObject {
    Q_OBJECT
public:
    // `video`: the state the panel is open for, which outlives these choices; the choices' view is a
    // child of `viewParent`.
    ExportChoices(const ExportVideoState& video, QWidget* viewParent, QObject* parent = nullptr);
    ~ExportChoices() override;

    QWidget* view() const { return view_; }
    // The panel opens for `video` as it is now: one camera enlarged has no layout to choose, and the
    // sizes follow the cameras it has.
    void refresh();
    // The choices made, written into an export's state.
    void applyTo(ExportVideoState& state) const;
    // The identifier of the size pop-up's selected item: the export preset's name.
    QString presetName() const;
    bool telemetryFileWanted() const;

    QComboBox* sizePopUp() const;
    QComboBox* layoutPopUp() const { return layoutPopUp_; }
    QComboBox* frameRatePopUp() const { return frameRatePopUp_; }
    QCheckBox* burnInCheckbox() const { return burnInCheckbox_; }
    QSpinBox* speedBox() const { return speedBox_; }
    QCheckBox* telemetryFileCheckbox() const { return telemetryFileCheckbox_; }

private:
    void fillSizePopUp();
    // Before the row's closing spacer (or at `position`), after its label when there is one.
    void addLabelled(const QString& label, QWidget* field, int position = -1);
    void addLayoutPopUp();
    void addFrameRatePopUp();
    void addBurnInCheckbox();
    void addSpeedBox();
    void addTelemetryFileCheckbox();

    const ExportVideoState& video_;
    std::unique_ptr<Ui::ExportOptionsView> ui_;
    QWidget* view_ = nullptr;
    QComboBox* layoutPopUp_ = nullptr;
    QComboBox* frameRatePopUp_ = nullptr;
    QCheckBox* burnInCheckbox_ = nullptr;
    QSpinBox* speedBox_ = nullptr;
    QCheckBox* telemetryFileCheckbox_ = nullptr;
};

} // namespace camdeck
