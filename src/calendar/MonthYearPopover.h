// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The month-year picker that drops from the calendar's title: a transient popup that closes on any
// click outside it and reports that it is closing.

#include <QWidget>
#include <memory>

class QDateEdit;
namespace Ui {
class MonthYearCalendarPopover;
}

namespace camdeck {

class MonthYearPopover : public QWidget {
    Q_OBJECT
public:
    explicit MonthYearPopover(QWidget* parent = nullptr);
    ~MonthYearPopover() override;

    QDateEdit* monthYearPicker() const;

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui::MonthYearCalendarPopover> ui_;
    bool closing_ = false;
};

} // namespace camdeck
