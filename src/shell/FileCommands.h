// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's side of the commands on the selected videos: the deletion's confirmation and error
// sheets, the progress sheet of long operations, and handing the rows to the file operations. The
// file work runs off the interface thread; the list changes once, when the work ends.

#include "library/FileOperations.h"
#include "platform/FileManager.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace camdeck {

class OperationProgressSheet;
class RowOperation;
class VideoListController;
class VideoListProxy;

class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(VideoListController& list, QWidget* window, QObject* parent = nullptr);
    ~FileCommands() override;

    // The videos the commands work on: the list's selection, in the list's order. Required.
    std::function<std::vector<TableRowPtr>()> selectedRows;
    // What the list shows, for the place a deletion leaves. Required.
    const VideoListProxy* shown = nullptr;
    // After each flag toggle and each deletion that removed rows: recompute the calendar's counts
    // and redraw it (once per command).
    std::function<void()> refreshCounts;
    // After a deletion that was not stopped by a failure: the list's selection handling, once.
    std::function<void()> selectionDidChange;
    // How folders are opened when no file manager answers, and how the desktop's folder opener is
    // found for that (tests replace both).
    platform::UrlOpener openFolder;
    platform::FolderOpenerQuery folderOpener;
    // How deletion removes an item (tests put failures in); empty: the drive's.
    ItemRemover removeItem;
    // How long an operation runs before its progress sheet shows.
    std::chrono::milliseconds progressSheetDelay{1000};

    // Both ignore the command while an operation still runs.
    void flagSelected();
    // Asks first, on a sheet; "Delete" deletes the rows selected now.
    void deleteSelected();
    void revealInFileManager();

    bool isBusy() const { return operation_ != nullptr; }

    // The open confirmation, error or progress sheet, if any.
    QMessageBox* confirmationSheet() const { return confirmation_; }
    QMessageBox* errorSheet() const { return error_; }
    OperationProgressSheet* progressSheet() const { return progress_; }

signals:
    // An operation's changes are in the list.
    void operationFinished();
    // After a deletion: the row that took the first deleted row's place, else the one before it.
    void rowToSelectAfterDeletion(int row);

private:
    void deleteRowsConfirmed(const std::vector<TableRowPtr>& rows);
    void runOperation(std::vector<TableRowPtr> rows, std::function<bool(const TableRowPtr&, size_t)> step,
                      const QString& title, std::function<void(const RowOperation&)> finish);
    void showError(const QString& text, const QString& informative);

    VideoListController& list_;
    QWidget* window_;
    QPointer<QMessageBox> confirmation_;
    QPointer<QMessageBox> error_;
    OperationProgressSheet* progress_;
    std::unique_ptr<RowOperation> operation_;
};

} // namespace camdeck
