// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Naming the footage folder: the launch sheet with its detection checkbox, its recent folders and
// quit button, the folder chooser (started at a detected USB drive's TeslaCam when detection is on)
// and File > Open Recent. Every route ends in `folderChosen`; loading is the application's.
//
// The launch sheet lies over the window without blocking it, so the menus and their keys keep
// working while it is up.

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QDialog;
class QListWidget;
class QMenu;
class QWidget;

namespace Ui {
class FolderSelectionSheet;
}

namespace camdeck {

class RecentFolders;

class FolderSelection : public QObject {
    Q_OBJECT
public:
    // The two roots of the volume detection: the mount table and /sys/class/block.
    FolderSelection(QWidget* window, QMenu* openRecentMenu, QAction* clearRecentAction, QString mountInfoPath,
                    QString sysClassBlock, QObject* parent = nullptr);
    ~FolderSelection() override;

    QDialog* selectionWindow() const { return selectionWindow_; }
    QCheckBox* autodetectTeslaCamCheckbox() const;
    QListWidget* recentFoldersList() const;
    QFileDialog* folderChooser() const { return chooser_; }
    RecentFolders& recentFolders() const { return *recentFolders_; }

    void showSheet();
    void endSheet();

    // The detected footage folder when detection is on, otherwise none.
    std::optional<QString> chooserStartFolder() const;
    // Opens the chooser without blocking; a confirmed choice is remembered and announced.
    void chooseFootageFolder();
    void storeAutodetectChoice();
    // A folder opened another way (the command line, a drop) joins Open Recent.
    void noteRecentFolder(const QString& path);
    // Ends the sheet, then the application.
    void quitFromSheet();

signals:
    void openTeslacamFolderClicked();
    void folderChosen(const QString& path);

private:
    void showRecentFolders();

    QWidget* window_;
    std::unique_ptr<Ui::FolderSelectionSheet> sheetUi_;
    QDialog* selectionWindow_ = nullptr;
    QPointer<QFileDialog> chooser_;
    RecentFolders* recentFolders_ = nullptr;
    QString mountInfoPath_;
    QString sysClassBlock_;
};

} // namespace camdeck
