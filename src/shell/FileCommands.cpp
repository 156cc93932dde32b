// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FileCommands.h"

#include "library/FileOperations.h"
#include "library/RowOperation.h"
#include "library/VideoListController.h"
#include "shell/OperationProgressSheet.h"
#include "shell/VideoListProxy.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace camdeck {

namespace {

// A window-modal alert whose texts, which may hold names from the drive, are shown as plain text.
QMessageBox* makeSheet(QWidget* window, QMessageBox::Icon icon, const QString& text,
                       const QString& informative) {
    auto* box = new QMessageBox(window);
    box->setIcon(icon);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    // The sheet deletes itself on closing, so callers keep it only in a QPointer, which then turns
    // null.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(text);
    box->setInformativeText(informative);
    // setTextFormat above covers the main text alone. The informative text has its own label,
    // which exists only once a text was set, hence the lookup by Qt's internal object name after
    // setInformativeText.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace

FileCommands::FileCommands(VideoListController& list, QWidget* window, QObject* parent)
    : QObject(parent), list_(list), window_(window), progress_(new OperationProgressSheet(window, this)) {}

FileCommands::~FileCommands() = default;

// Runs step for the rows on the operation's thread and finish on this object's thread afterwards.
// A step returning false stops the run before the next row. Callers must check isBusy() first,
// because assigning operation_ destroys an operation it still holds.
void FileCommands::runOperation(std::vector<TableRowPtr> rows,
                                std::function<bool(const TableRowPtr&, size_t)> step, const QString& title,
                                std::function<void(const RowOperation&)> finish) {
    operation_ = std::make_unique<RowOperation>(
        std::move(rows), [step = std::move(step)](const TableRowPtr& row, size_t index) {
            return step(row, index) ? RowOperation::Step::next : RowOperation::Step::stop;
        });
    connect(operation_.get(), &RowOperation::finished, this, [this, finish = std::move(finish)] {
        progress_->end();
        // Not deleted inside its own signal; the thread has ended already.
        RowOperation* done = operation_.release();
        // release() has already made isBusy() false, so finish and the listeners of
        // operationFinished may start another operation. The parent takes over ownership in case
        // the event loop never gets to the deferred deletion, and until that deletion finish can
        // still read the rows and counts.
        done->setParent(this);
        done->deleteLater();
        finish(*done);
        emit operationFinished();
    });
    // The sheet follows the operation before it starts, so it cannot miss an early end.
    progress_->follow(operation_.get(), title, progressSheetDelay);
    operation_->start();
}

// Works in two halves: the steps only collect toggle results, and the final function applies them
// to the rows, reports failures and announces one content change for the whole selection.
void FileCommands::flagSelected() {
    if (isBusy())
        return;
    const std::vector<TableRowPtr> rows = selectedRows();
    // Each step writes its own slot on the operation's thread; the slots are read after it finished.
    auto toggles = std::make_shared<std::vector<FlagToggle>>(rows.size());
    runOperation(
        rows,
        [toggles](const TableRowPtr& row, size_t index) {
            (*toggles)[index] = toggleFlag(*row);
            return true;
        },
        tr("Flagging videos…"),
        [this, toggles](const RowOperation& operation) {
            QStringList errors;
            // Only finished rows have a result. If the run ends after 3 of 10 rows, slots 3 to 9
            // still hold defaults and are not read.
            for (int i = 0; i < operation.doneCount(); ++i) {
                const FlagToggle& toggle = (*toggles)[size_t(i)];
                // The row takes the new state only once it was written; after a failure it keeps
                // the old one. Any other outcome changes nothing and is not reported.
                if (toggle.outcome == FlagToggle::Outcome::written)
                    operation.rows()[size_t(i)]->flagged = toggle.flagged;
                else if (toggle.outcome == FlagToggle::Outcome::failed)
                    errors << toggle.error;
            }
            if (refreshCounts)
                refreshCounts();
            // The flag column shows the rows' new state.
            emit list_.contentChanged();
            // Failures share one sheet that lists at most five of them: with 7 errors the title
            // counts 7, the first 5 are listed and the last line says 2 more.
            if (!errors.isEmpty())
                showError(errors.size() == 1 ? tr("The flag could not be written.")
                                             : tr("%1 flags could not be written.").arg(errors.size()),
                          errors.size() <= 5
                              ? errors.join(u'\n')
                              : errors.mid(0, 5).join(u'\n') + tr("\n…and %1 more.").arg(errors.size() - 5));
        });
}

void FileCommands::deleteSelected() {
    if (isBusy())
        return;
    // This copy goes into the confirmation's handler, so the rows deleted are the ones the sheet
    // described, even if the selection changes while it is open.
    const std::vector<TableRowPtr> rows = selectedRows();
    if (rows.empty())
        return;
    const auto texts = deletionTexts(rows, deletionSize(rows)).value_or(DeletionTexts{});
    auto* box = makeSheet(window_, QMessageBox::Warning, texts.messageText, texts.informativeText);
    QPushButton* deleteButton = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    // Enter and Escape keep the footage: deleting takes a deliberate choice of its button.
    QPushButton* cancelButton = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancelButton);
    box->setEscapeButton(cancelButton);
    // finished also comes when the sheet is cancelled or closed, so the clicked button decides.
    // The second isBusy() check covers an operation that began while the sheet was waiting.
    connect(box, &QMessageBox::finished, this, [this, box, deleteButton, rows] {
        if (box->clickedButton() == deleteButton && !isBusy())
            deleteRowsConfirmed(rows);
    });
    confirmation_ = box;
    box->open();
}

// Stops at the first failure: with three rows of which the second fails, the first is gone, the
// second and third stay in the list, and the second's error is shown.
void FileCommands::deleteRowsConfirmed(const std::vector<TableRowPtr>& rows) {
    // Used on the operation's thread only, one row after the other.
    auto deletion = std::make_shared<FootageDeletion>(removeItem);
    // One mark per row, 0 until its footage is removed, so rows never reached count as kept.
    auto removed = std::make_shared<std::vector<char>>(rows.size(), 0);
    auto error = std::make_shared<QString>();
    runOperation(
        rows,
        [deletion, removed, error](const TableRowPtr& row, size_t index) {
            const auto result = deletion->deleteFootage(*row);
            if (result.outcome != FootageDeletion::Outcome::removed) {
                *error = result.error;
                return false;
            }
            (*removed)[index] = 1;
            return true;
        },
        rows.size() == 1 ? tr("Deleting the video…") : tr("Deleting %1 videos…").arg(rows.size()),
        [this, removed, error](const RowOperation& operation) {
            // The rows whose footage is gone leave the list in one change; a cancelled or stopped
            // deletion keeps the others, whose footage is all still there.
            std::vector<TableRowPtr> gone;
            // The topmost place among the deleted rows as the list shows them, or -1 if none is
            // shown. It has to be found before removeObjects, which shifts the places.
            int firstPlace = -1;
            for (size_t i = 0; i < operation.rows().size(); ++i)
                if ((*removed)[i]) {
                    gone.push_back(operation.rows()[i]);
                    const int place = shown->rowOf(operation.rows()[i]);
                    if (place >= 0 && (firstPlace < 0 || place < firstPlace))
                        firstPlace = place;
                }
            if (!gone.empty()) {
                list_.removeObjects(gone);
                const int count = shown->rowCount();
                // The row now at that place is selected, or the last one if the end was deleted.
                // Deleting places 8 and 9 of 10 gives min(8, 7) = 7; deleting 2 and 4 gives 2. An
                // emptied list has nothing to select.
                if (firstPlace >= 0 && count > 0)
                    emit rowToSelectAfterDeletion(std::min(firstPlace, count - 1));
                if (refreshCounts)
                    refreshCounts();
            }
            if (!error->isEmpty())
                showError(tr("The video could not be deleted."), *error);
            // Comes last, when the list and the counts are already up to date.
            if (!operation.wasStopped() && selectionDidChange)
                selectionDidChange();
        });
}

// open() returns at once, so the caller carries on while the sheet is still showing.
void FileCommands::showError(const QString& text, const QString& informative) {
    auto* box = makeSheet(window_, QMessageBox::Critical, text, informative);
    box->addButton(QMessageBox::Ok);
    error_ = box;
    box->open();
}

// Changes nothing in the list, so unlike flagging and deleting it is also allowed while an
// operation runs.
void FileCommands::revealInFileManager() {
    const auto rows = selectedRows();
    if (rows.empty())
        return;
    QStringList targets;
    for (const auto& row : rows)
        targets << revealTarget(*row);
    platform::RevealOptions options;
    options.openFolder = openFolder;
    options.folderOpener = folderOpener;
    options.noFileManager = [this] {
        showError(tr("No file manager can show the files."),
                  tr("Install a file manager, such as Files or Dolphin, to show videos in their folder."));
    };
    platform::revealInFileManager(targets, options);
}

} // namespace camdeck
