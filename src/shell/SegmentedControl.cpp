// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SegmentedControl.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace camdeck {

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&group_, &QButtonGroup::idClicked, this, [this] { emit activated(); });
}

void SegmentedControl::setLabels(const QStringList& labels) {
    labels_ = labels;
    rebuild();
}

void SegmentedControl::setExclusive(bool exclusive) {
    exclusive_ = exclusive;
    group_.setExclusive(exclusive);
}

bool SegmentedControl::isSelectedForSegment(int segment) const {
    const auto* button = group_.button(segment);
    return button && button->isChecked();
}

void SegmentedControl::setSelected(bool selected, int segment) {
    auto* button = group_.button(segment);
    if (!button)
        return;
    if (exclusive_ && !selected && button->isChecked()) {
        // An exclusive group cannot uncheck its checked button directly.
        group_.setExclusive(false);
        button->setChecked(false);
        group_.setExclusive(true);
        return;
    }
    button->setChecked(selected);
}

int SegmentedControl::selectedSegment() const {
    return group_.checkedId();
}

void SegmentedControl::clickSegment(int segment) {
    if (auto* button = group_.button(segment))
        button->click();
}

void SegmentedControl::rebuild() {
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
        group_.addButton(button, i);
        layout()->addWidget(button);
    }
    group_.setExclusive(exclusive_);
}

} // namespace camdeck
