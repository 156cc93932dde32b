// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SegmentedControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolButton>
#include <utility>

namespace camdeck {

// idClicked comes from clicks, including click() in code, but not from setChecked(). Thus
// setSelected() never sends activated.
SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&group_, &QButtonGroup::idClicked, this, [this] { emit activated(); });
}

// The buttons are made afresh, so segments that were on are off afterwards and have to be selected
// again.
void SegmentedControl::setLabels(const QStringList& labels) {
    labels_ = labels;
    rebuild();
}

void SegmentedControl::setExclusive(bool exclusive) {
    exclusive_ = exclusive;
    group_.setExclusive(exclusive);
    updateIndicators();
}

// The list is kept so that rebuild() can apply it to new buttons; it may be set before the labels.
// Segments beyond its end get an empty tip.
void SegmentedControl::setToolTips(const QStringList& toolTips) {
    toolTips_ = toolTips;
    const auto buttons = group_.buttons();
    for (auto* button : buttons) {
        const QString tip = toolTips_.value(group_.id(button));
        button->setToolTip(tip);
        button->setAccessibleDescription(tip);
    }
}

// The indicators are pixmaps drawn in advance, so a new style or palette shows only after they are
// drawn again.
void SegmentedControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        updateIndicators();
}

// An exclusive control leaves the icon null, which also removes check boxes from an earlier
// non-exclusive state.
void SegmentedControl::updateIndicators() {
    QIcon indicator;
    if (!exclusive_) {
        // The style's own check box, unchecked and checked, as the icon's Off and On states.
        QStyleOptionButton option;
        option.initFrom(this);
        const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
        const int height = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
        option.rect = QRect(0, 0, width, height);
        const qreal ratio = devicePixelRatioF();
        for (const auto& [state, on] :
             {std::pair{QIcon::Off, QStyle::State_Off}, std::pair{QIcon::On, QStyle::State_On}}) {
            // The pixmap is sized in device pixels but painted in logical ones: a 16 by 16
            // indicator at ratio 2 gets 32 by 32 pixels and stays sharp.
            QPixmap pixmap(QSize(width, height) * ratio);
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            option.state = QStyle::State_Enabled | on;
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
            // Painting has to end before the pixmap is handed to the icon.
            painter.end();
            indicator.addPixmap(pixmap, QIcon::Normal, state);
        }
    }
    for (auto* button : group_.buttons()) {
        if (auto* toolButton = qobject_cast<QToolButton*>(button)) {
            toolButton->setIcon(indicator);
            toolButton->setToolButtonStyle(exclusive_ ? Qt::ToolButtonTextOnly
                                                      : Qt::ToolButtonTextBesideIcon);
        }
    }
}

// A segment that does not exist counts as not selected.
bool SegmentedControl::isSelectedForSegment(int segment) const {
    const auto* button = group_.button(segment);
    return button && button->isChecked();
}

// Unknown segments are ignored. In an exclusive control, selecting one segment makes the group
// uncheck the other.
void SegmentedControl::setSelected(bool selected, int segment) {
    auto* button = group_.button(segment);
    if (!button)
        return;
    if (exclusive_ && !selected && button->isChecked()) {
        // An exclusive group cannot uncheck its checked button directly.
        group_.setExclusive(false);
        // Exclusivity is lifted for this one step and leaves no segment checked, so
        // selectedSegment() then gives -1.
        button->setChecked(false);
        group_.setExclusive(true);
        return;
    }
    button->setChecked(selected);
}

int SegmentedControl::selectedSegment() const {
    return group_.checkedId();
}

// Unlike setSelected(), this goes through the button's click and so sends activated.
void SegmentedControl::clickSegment(int segment) {
    if (auto* button = group_.button(segment))
        button->click();
}

void SegmentedControl::rebuild() {
    // buttons() returns a list of its own, so taking buttons out of the group does not disturb the
    // loop. Deleting a button also takes it out of the layout.
    for (auto* button : group_.buttons()) {
        group_.removeButton(button);
        delete button;
    }
    for (int i = 0; i < labels_.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(labels_[i]);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The index serves as the button's id, by which the other methods find a segment.
        group_.addButton(button, i);
        layout()->addWidget(button);
    }
    group_.setExclusive(exclusive_);
    // Tool tips and indicators belonged to the deleted buttons, so both are applied again once all
    // new ones are in the group.
    setToolTips(toolTips_);
    updateIndicators();
}

} // namespace camdeck
