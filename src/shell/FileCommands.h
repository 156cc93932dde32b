#pragma once
// The window's side of the commands on the selected videos: the deletion's confirmation and error
// sheets, and handing the rows to the file operations.

#include "platform/FileManager.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <functional>

class QMessageBox;
class QWidget;

namespace camdeck {

class VideoListController;

class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(VideoListController& list, QWidget* window, QObject* parent = nullptr);

    // After each flag toggle and each removed row: recompute the calendar's counts and redraw it.
    std::function<void()> refreshCounts;
    // After a deletion that ran to its end: the list's selection handling, once.
    std::function<void()> selectionDidChange;
    // How folders are opened when no file manager answers (tests replace it).
    platform::UrlOpener openFolder;

    void flagSelected();
    // Asks first, on a sheet; "Delete" deletes the rows selected now.
    void deleteSelected();
    void showInFinder();

    // The open confirmation or error sheet, if any.
    QMessageBox* confirmationSheet() const { return confirmation_; }
    QMessageBox* errorSheet() const { return error_; }

private:
    void deleteRowsConfirmed(const std::vector<std::shared_ptr<class TableRow>>& rows);

    VideoListController& list_;
    QWidget* window_;
    QPointer<QMessageBox> confirmation_;
    QPointer<QMessageBox> error_;
};

} // namespace camdeck
