// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FolderSelection.h"

#include "platform/Settings.h"
#include "platform/Volumes.h"
#include "shell/RecentFolders.h"
#include "ui_FolderSelectionSheet.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>

namespace camdeck {

// Brings the launch sheet, the folder chooser and the recent folders together in one signal,
// folderChosen. RecentFolders holds the list: a folder noted there comes back through
// foldersChanged, which refills the sheet's copy. The detection choice is not cached here; it is
// written to the settings on a click and read from them whenever the sheet or the chooser needs
// it. Choosing a folder does not close the sheet, which stays up until endSheet or quitFromSheet.
FolderSelection::FolderSelection(QWidget* window, QMenu* openRecentMenu, QAction* clearRecentAction,
                                 QString mountInfoPath, QString sysClassBlock, QObject* parent)
    : QObject(parent), window_(window), sheetUi_(std::make_unique<Ui::FolderSelectionSheet>()),
      mountInfoPath_(std::move(mountInfoPath)), sysClassBlock_(std::move(sysClassBlock)) {
    selectionWindow_ = new QDialog(window);
    sheetUi_->setupUi(selectionWindow_);
    // Not modal: File > Open and Open Recent stay usable. The window still counts it as its sheet.
    selectionWindow_->setWindowModality(Qt::NonModal);
    selectionWindow_->setProperty("sheet", true);
    connect(sheetUi_->openTeslacamFolderButton, &QPushButton::clicked, this,
            &FolderSelection::openTeslacamFolderClicked);
    // clicked, unlike toggled, is not emitted by setChecked, so showSheet can set the box without
    // writing the setting back.
    connect(sheetUi_->autodetectTeslaCamCheckbox, &QCheckBox::clicked, this,
            &FolderSelection::storeAutodetectChoice);
    connect(sheetUi_->quitButton, &QPushButton::clicked, this, &FolderSelection::quitFromSheet);

    recentFolders_ = new RecentFolders(openRecentMenu, clearRecentAction, this);
    connect(recentFolders_, &RecentFolders::folderChosen, this, &FolderSelection::folderChosen);
    connect(recentFolders_, &RecentFolders::foldersChanged, this, &FolderSelection::showRecentFolders);
    // The path comes from the item's data, because its text has been converted to native
    // separators for display.
    const auto openItem = [this](QListWidgetItem* item) {
        emit folderChosen(item->data(Qt::UserRole).toString());
    };
    connect(sheetUi_->recentFoldersList, &QListWidget::itemClicked, this, openItem);
    connect(sheetUi_->recentFoldersList, &QListWidget::itemActivated, this, openItem);
    // Fills the list for the first time; it needs both the sheet's widgets and recentFolders_, so
    // it runs after they are set up.
    showRecentFolders();
}

FolderSelection::~FolderSelection() = default;

QCheckBox* FolderSelection::autodetectTeslaCamCheckbox() const {
    return sheetUi_->autodetectTeslaCamCheckbox;
}

QListWidget* FolderSelection::recentFoldersList() const {
    return sheetUi_->recentFoldersList;
}

// Rebuilds the list from scratch on each change and hides it together with its label when there
// are no folders.
void FolderSelection::showRecentFolders() {
    QListWidget* list = sheetUi_->recentFoldersList;
    list->clear();
    const QStringList folders = recentFolders_->folders();
    for (const QString& folder : folders) {
        // List items are plain text, so a folder's name shows as it is.
        auto* item = new QListWidgetItem(QDir::toNativeSeparators(folder), list);
        item->setData(Qt::UserRole, folder);
        // Tooltips guess whether a text is rich. Marking it as rich and escaping the path shows a
        // folder named "<b>x</b>" literally and lets a long path wrap.
        item->setToolTip(QStringLiteral("<qt>%1</qt>").arg(folder.toHtmlEscaped()));
    }
    list->setVisible(!folders.isEmpty());
    sheetUi_->recentFoldersLabel->setVisible(!folders.isEmpty());
}

void FolderSelection::showSheet() {
    sheetUi_->autodetectTeslaCamCheckbox->setChecked(platform::Settings().autodetectTeslaCam());
    selectionWindow_->show(); // open() would make it window-modal
}

// Does nothing when the sheet is not up, so it may be called after any folder was opened.
void FolderSelection::endSheet() {
    if (selectionWindow_->isVisible())
        selectionWindow_->done(QDialog::Accepted);
}

std::optional<QString> FolderSelection::chooserStartFolder() const {
    if (!platform::Settings().autodetectTeslaCam())
        return std::nullopt;
    return platform::findTeslaCamVolume(mountInfoPath_, sysClassBlock_);
}

void FolderSelection::chooseFootageFolder() {
    const auto start = chooserStartFolder();
    // At most one chooser is open: an earlier one is closed, and deletes itself, before the new
    // one appears.
    if (chooser_)
        chooser_->close();
    auto* chooser = new QFileDialog(window_, tr("Select the folder where you store your videos..."));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setLabelText(QFileDialog::Accept, tr("Select"));
    // Without a detected folder the dialog keeps Qt's own starting place.
    if (start)
        chooser->setDirectory(*start);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& path) {
        window_->activateWindow();
        window_->raise();
        // Noted before the announcement, so listeners of folderChosen already find the folder
        // among the recent ones. A cancelled chooser does not get here.
        recentFolders_->noteNewRecentFolder(path);
        emit folderChosen(path);
    });
    chooser_ = chooser;
    chooser->open();
}

void FolderSelection::noteRecentFolder(const QString& path) {
    recentFolders_->noteNewRecentFolder(path);
}

void FolderSelection::storeAutodetectChoice() {
    platform::Settings().setValue(platform::Setting::autodetectTeslaCam,
                                  sheetUi_->autodetectTeslaCamCheckbox->isChecked());
}

void FolderSelection::quitFromSheet() {
    // Rejected tells this ending apart from endSheet, which finishes the sheet with Accepted.
    if (selectionWindow_->isVisible())
        selectionWindow_->done(QDialog::Rejected);
    qApp->quit();
}

} // namespace camdeck
