// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ExportsPanel.h"

#include "export/ExportQueue.h"
#include "ui_ExportProgressSheet.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QShortcut>
#include <cmath>

namespace camdeck {

// Mirrors an ExportQueue in a non-modal dialog and sends cancel requests back to it by row number.
// State flows one way: the queue's signals lead to showRunning, showProgress and updateButtons,
// which read the queue afresh and keep no copy. Row 0 stands for the running export, so the upper
// Cancel acts on that row and the lower one on the list's current row. The constructor ends with
// showRunning, so a panel built while an export runs starts out correct.
ExportsPanel::ExportsPanel(QWidget* window, ExportQueue& queue, QObject* parent)
    : QObject(parent), queue_(queue), dialog_(new QDialog(window)),
      ui_(std::make_unique<Ui::ExportProgressSheet>()) {
    ui_->setupUi(dialog_);
    dialog_->setWindowModality(Qt::NonModal);
    ui_->exportQueueView->setModel(&queue_);
    ui_->exportTimeLeftLabel->clear();

    connect(ui_->cancelExportButton, &QPushButton::clicked, this, [this] { queue_.cancel(0); });
    connect(ui_->cancelSelectedExportButton, &QPushButton::clicked, this, [this] {
        const QModelIndex current = ui_->exportQueueView->currentIndex();
        if (current.isValid())
            queue_.cancel(current.row());
    });
    // Delete on the list does what the button does, as in a file manager's list of operations.
    auto* deleteKey = new QShortcut(QKeySequence::Delete, ui_->exportQueueView);
    // The key counts only while the list itself has the focus. It goes through the button's
    // click(), which does nothing on a disabled button, so Delete without a current row is
    // ignored.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, ui_->cancelSelectedExportButton, &QPushButton::click);
    // Hide, Escape and the title bar's close put the panel away; nothing is cancelled.
    connect(ui_->hideExportsButton, &QPushButton::clicked, dialog_, &QDialog::hide);

    connect(&queue_, &ExportQueue::runningChanged, this, &ExportsPanel::showRunning);
    connect(&queue_, &ExportQueue::progressChanged, this, &ExportsPanel::showProgress);
    connect(&queue_, &ExportQueue::pendingCountChanged, this, [this](int count) {
        if (count == 0)
            dialog_->hide();
        updateButtons();
    });
    // setModel gives the view its selection model, so this connection has to come after setModel
    // above.
    connect(ui_->exportQueueView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ExportsPanel::updateButtons);
    // Whether row 0 is stopping is model data, so a data change can switch Cancel off.
    connect(&queue_, &QAbstractItemModel::dataChanged, this, &ExportsPanel::updateButtons);
    showRunning();
}

ExportsPanel::~ExportsPanel() = default;

void ExportsPanel::show() {
    dialog_->show();
    dialog_->raise();
}

void ExportsPanel::showRunning() {
    // The running export's own words ("Exporting trip.mp4...") come from its controller as it starts.
    if (!queue_.running())
        ui_->exportStatusLabel->clear();
    showProgress();
    updateButtons();
}

void ExportsPanel::showProgress() {
    // The queue's fraction becomes a rounded percentage: 0.426 gives 43.
    ui_->exportProgressBar->setValue(int(std::lround(queue_.progress() * 100)));
    const auto left = queue_.secondsLeft();
    // Without a running export or an estimate the text stays empty, which also wipes the previous
    // one from the label. The check below keeps text[0] from reading an empty string.
    QString text = queue_.running() && left ? ExportQueue::timeLeftText(*left) : QString();
    if (!text.isEmpty())
        text[0] = text[0].toUpper(); // a sentence of its own here, a clause in the list
    ui_->exportTimeLeftLabel->setText(text);
}

void ExportsPanel::updateButtons() {
    // The role is read only while something runs, as row 0 need not be a running export otherwise.
    // Once that export is stopping, Cancel stays disabled.
    const bool stopping =
        queue_.running() && queue_.data(queue_.index(0), ExportQueue::stoppingRole).toBool();
    ui_->cancelExportButton->setEnabled(queue_.running() != nullptr && !stopping);
    ui_->cancelSelectedExportButton->setEnabled(ui_->exportQueueView->currentIndex().isValid());
}

QLabel* ExportsPanel::statusLabel() const {
    return ui_->exportStatusLabel;
}
QLabel* ExportsPanel::timeLeftLabel() const {
    return ui_->exportTimeLeftLabel;
}
QProgressBar* ExportsPanel::progressBar() const {
    return ui_->exportProgressBar;
}
QListView* ExportsPanel::queueView() const {
    return ui_->exportQueueView;
}
QPushButton* ExportsPanel::cancelButton() const {
    return ui_->cancelExportButton;
}
QPushButton* ExportsPanel::cancelSelectedButton() const {
    return ui_->cancelSelectedExportButton;
}

} // namespace camdeck
