// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/OperationProgressSheet.h"

#include "library/RowOperation.h"
#include "shell/ProgressSheet.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace camdeck {

// dialog_ is declared before the widgets in the class, so it is built first and can be their
// parent.
OperationProgressSheet::OperationProgressSheet(QWidget* window, QObject* parent)
    : QObject(parent), dialog_(new QDialog(window)), label_(new QLabel(dialog_)),
      bar_(new QProgressBar(dialog_)), cancelButton_(new QPushButton(tr("Cancel"), dialog_)) {
    dialog_->setObjectName(QStringLiteral("operationProgressSheet"));
    label_->setTextFormat(Qt::PlainText);
    bar_->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(dialog_);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    // This callback runs for a user's cancel, not for end(). operation_ is a QPointer and turns
    // null if the operation is deleted, hence the test.
    sheet_ = new ProgressSheet(
        dialog_, cancelButton_,
        [this] {
            if (operation_)
                operation_->cancel();
            label_->setText(tr("Stopping…"));
        },
        this);

    showTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, &OperationProgressSheet::showNow);
    // Often enough to see it move; each step repaints, and a list of thousands selected repaints slowly.
    updateTimer_.setInterval(250);
    connect(&updateTimer_, &QTimer::timeout, this, &OperationProgressSheet::updateBar);
}

OperationProgressSheet::~OperationProgressSheet() = default;

// Opens nothing itself: it resets the bar to one step per row and starts the single-shot delay.
// Calling it again during the delay restarts the wait for the new operation.
void OperationProgressSheet::follow(RowOperation* operation, const QString& title,
                                    std::chrono::milliseconds delay) {
    operation_ = operation;
    dialog_->setWindowTitle(title);
    label_->setText(title);
    bar_->setRange(0, int(operation->rows().size()));
    bar_->setValue(0);
    showTimer_.start(delay);
}

// Stopping showTimer_ keeps the sheet of a quick operation from ever opening. Nothing in this
// class listens for the operation's finish, so the timers run until this call.
void OperationProgressSheet::end() {
    showTimer_.stop();
    updateTimer_.stop();
    operation_ = nullptr;
    if (sheet_->isShown())
        sheet_->end();
}

bool OperationProgressSheet::isShown() const {
    return sheet_->isShown();
}

// The operation may have finished or been deleted during the delay, and then no sheet appears. The
// bar is brought up to date before the sheet opens, so it doesn't start from zero.
void OperationProgressSheet::showNow() {
    if (!operation_ || !operation_->isRunning())
        return;
    updateBar();
    sheet_->begin();
    updateTimer_.start();
}

// Polled by updateTimer_; the comparison skips ticks on which no further row was done.
void OperationProgressSheet::updateBar() {
    if (operation_ && bar_->value() != operation_->doneCount())
        bar_->setValue(operation_->doneCount());
}

} // namespace camdeck
