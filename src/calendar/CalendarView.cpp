// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/CalendarView.h"

#include "calendar/CalendarKeys.h"
#include "calendar/CalendarMonthlyView.h"
#include "calendar/MonthYearPopover.h"
#include "calendar/UserCalendar.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

// Resources of a static library are registered by hand, outside any namespace.
static void initCalendarResources() {
    // Registers the images the arrow buttons load by their :/calendar/ paths; a linker may
    // otherwise drop the resource code of a static library, since nothing refers to it.
    Q_INIT_RESOURCE(calendar);
}

namespace camdeck {
namespace {

QToolButton* arrowButton(const QString& image, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(QStringLiteral(":/calendar/%1.svg").arg(image)));
    button->setIconSize(QSize(8, 8));
    button->setAutoRaise(true);
    // A click must not take the focus from the calendar, or the arrow keys would stop reaching it.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

CalendarView::CalendarView(QWidget* parent) : QWidget(parent) {
    // Has to come before arrowButton() loads its icons below.
    initCalendarResources();
    setFocusPolicy(Qt::StrongFocus);

    currentTimePeriodLabel_ = new QLabel(this);
    currentTimePeriodLabel_->setObjectName(QStringLiteral("currentTimePeriodLabel"));
    currentTimePeriodLabel_->setTextFormat(Qt::PlainText);
    QFont titleFont = currentTimePeriodLabel_->font();
    titleFont.setBold(true);
    currentTimePeriodLabel_->setFont(titleFont);
    // A QLabel has no clicked signal, so its mouse presses are caught in eventFilter().
    currentTimePeriodLabel_->installEventFilter(this);

    previousTimePeriodButton_ =
        arrowButton(QStringLiteral("CalendarLeftArrow"), QStringLiteral("previousTimePeriodButton"), this);
    nextTimePeriodButton_ =
        arrowButton(QStringLiteral("CalendarRightArrow"), QStringLiteral("nextTimePeriodButton"), this);
    todayButton_ = new QToolButton(this);
    todayButton_->setObjectName(QStringLiteral("todayButton"));
    todayButton_->setText(tr("Today"));
    todayButton_->setAutoRaise(true);
    todayButton_->setFocusPolicy(Qt::NoFocus);
    connect(previousTimePeriodButton_, &QToolButton::clicked, this, &CalendarView::goToPreviousTimePeriod);
    connect(nextTimePeriodButton_, &QToolButton::clicked, this, &CalendarView::goToNextTimePeriod);
    connect(todayButton_, &QToolButton::clicked, this, &CalendarView::goToToday);

    monthView_ = new CalendarMonthlyView(this);
    monthView_->setObjectName(QStringLiteral("monthView"));
    currentCalendarView_ = monthView_;
    // Sets only the model's month, which the title below reads; no cells are built until something
    // calls reloadMonth() or navigates.
    currentCalendarView_->setStartDate(CalendarMonthModel::firstOfMonthForDate(QDateTime::currentDateTime()));
    // Every rebuild may show another month: keep the title in step.
    connect(&monthView_->model(), &CalendarMonthModel::monthReloaded, this, [this] {
        refreshTitle();
        update();
    });

    auto* header = new QHBoxLayout;
    header->setContentsMargins(6, 0, 2, 0);
    header->addWidget(currentTimePeriodLabel_);
    header->addStretch();
    header->addWidget(previousTimePeriodButton_);
    header->addWidget(todayButton_);
    header->addWidget(nextTimePeriodButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(monthView_, 1);

    refreshTitle();
}

QDateTime CalendarView::startDate() const {
    return currentCalendarView_ ? currentCalendarView_->startDate() : QDateTime();
}

MonthYearPopover* CalendarView::popover() const {
    return popover_;
}

void CalendarView::refreshTitle() {
    currentTimePeriodLabel_->setText(UserCalendar().format(startDate(), QStringLiteral("MMMM yyyy")));
}

void CalendarView::goToNextTimePeriod() {
    monthView_->model().goToNextTimePeriod();
    update();
}

void CalendarView::goToPreviousTimePeriod() {
    monthView_->model().goToPreviousTimePeriod();
    update();
}

void CalendarView::goToToday() {
    monthView_->goToToday();
    update();
}

void CalendarView::showDateSelectionPanel() {
    // One popover at a time; the QPointer turns null when the popover is deleted, which lets the
    // next click open a new one.
    if (popover_)
        return;
    popover_ = new MonthYearPopover(this);
    QDateEdit* picker = popover_->monthYearPicker();
    // An invalid start date would leave the picker without a month to open on, so the present one
    // stands in.
    const QDateTime shown = startDate().isValid() ? startDate() : QDateTime::currentDateTime();
    // Set before dateChanged is connected, so filling in the picker does not move the calendar.
    picker->setDate(shown.date());
    connect(picker, &QDateEdit::dateChanged, this, &CalendarView::datePickerProposed);
    connect(popover_, &MonthYearPopover::closed, this, &CalendarView::goToPickedMonth);

    // Beside the title's right edge, centred on it.
    popover_->adjustSize();
    const QLabel* title = currentTimePeriodLabel_;
    // The popover's height is settled only after adjustSize(). With a title 100 wide and 20 high
    // and a popover 60 high, the anchor is (100, -20), which puts both centres at y = 10.
    const QPoint anchor(title->width(), title->height() / 2 - popover_->height() / 2);
    popover_->move(title->mapToGlobal(anchor));
    popover_->show();
    picker->setFocus();
}

// Follows the picker while the popover is still open, so each new date moves the calendar at once.
void CalendarView::datePickerProposed(QDate date) {
    // The picker's value is taken as it is; keep it quiet while the calendar follows it.
    const QSignalBlocker blocker(popover_ ? popover_->monthYearPicker() : nullptr);
    monthView_->goToDate(date.startOfDay());
    update();
}

// Applies the picker's date when the popover closes, even if it never changed; the check covers a
// popover already deleted.
void CalendarView::goToPickedMonth() {
    if (popover_)
        monthView_->goToDate(popover_->monthYearPicker()->date().startOfDay());
    update();
}

void CalendarView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Change events can arrive while the constructor is still running, before the month view
    // exists.
    if (event->type() != QEvent::LocaleChange || !monthView_)
        return;
    refreshTitle();
    monthView_->update(); // the weekday letters
    monthView_->reloadMonth();
}

bool CalendarView::event(QEvent* event) {
    // The plain arrows and Ctrl-left/right are the calendar's own while it has the focus, even when the
    // window has a shortcut for them; keys with other modifiers go to the shortcuts first.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys can carry the keypad flag on some platforms; without masking it they would
        // fail the test for no modifiers.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                           key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        const bool monthStep =
            modifiers == Qt::ControlModifier && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right);
        if (arrow && (modifiers == Qt::NoModifier || monthStep)) {
            // Accepting the override makes Qt deliver the key as a normal press to keyPressEvent()
            // instead of triggering the shortcut. Ctrl-Up is not accepted here, so a window
            // shortcut for it wins; without one it still steps a week.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

bool CalendarView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == currentTimePeriodLabel_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        showDateSelectionPanel();
        // Swallows the press, so the label itself never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CalendarView::keyPressEvent(QKeyEvent* event) {
    // Every key is consumed here; none reaches the window while the calendar has the focus.
    event->accept();
    const CalendarKeyAction action = calendarKeyAction(event->key(), event->modifiers());
    switch (action.kind) {
    case CalendarKeyAction::StepDays:
        // The rebuild that follows updates the title through monthReloaded.
        monthView_->model().moveSelectionByDays(action.days);
        break;
    case CalendarKeyAction::PreviousMonth:
        goToPreviousTimePeriod();
        break;
    case CalendarKeyAction::NextMonth:
        goToNextTimePeriod();
        break;
    // Both need nothing more, since the update() below runs for every key.
    case CalendarKeyAction::Redraw:
    case CalendarKeyAction::None:
        break;
    }
    update();
}

void CalendarView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    // Catches a month set through setStartDate(), which sends no signal and so does not refresh
    // the title by itself.
    refreshTitle();
}

} // namespace camdeck
