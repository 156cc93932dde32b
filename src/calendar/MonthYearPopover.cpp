// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/MonthYearPopover.h"

#include "ui_MonthYearCalendarPopover.h"

namespace camdeck {

MonthYearPopover::MonthYearPopover(QWidget* parent)
    : QWidget(parent, Qt::Popup), ui_(std::make_unique<Ui::MonthYearCalendarPopover>()) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
}

MonthYearPopover::~MonthYearPopover() = default;

QDateEdit* MonthYearPopover::monthYearPicker() const {
    return ui_->monthYearPicker;
}

void MonthYearPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A popup is hidden, not always closed, when a click lands outside it; report either once.
    if (!closing_) {
        closing_ = true;
        emit closed();
    }
}

} // namespace camdeck
