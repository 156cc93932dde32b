#include "calendar/MonthYearCalendarPopoverViewController.h"

#include "ui_MonthYearCalendarPopover.h"

namespace camdeck {

MonthYearCalendarPopoverViewController::MonthYearCalendarPopoverViewController(QWidget* parent)
    : QWidget(parent, Qt::Popup), ui_(std::make_unique<Ui::MonthYearCalendarPopover>()) {
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
}

MonthYearCalendarPopoverViewController::~MonthYearCalendarPopoverViewController() = default;

QDateEdit* MonthYearCalendarPopoverViewController::monthYearPicker() const {
    return ui_->monthYearPicker;
}

void MonthYearCalendarPopoverViewController::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A popup is hidden, not always closed, when a click lands outside it; report either once.
    if (!closing_) {
        closing_ = true;
        emit popoverWillClose();
    }
}

} // namespace camdeck
