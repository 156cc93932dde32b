#include "shell/FileCommands.h"

#include "library/FileOperations.h"
#include "library/VideoListController.h"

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
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(text);
    box->setInformativeText(informative);
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    return box;
}

} // namespace

FileCommands::FileCommands(VideoListController& list, QWidget* window, QObject* parent)
    : QObject(parent), list_(list), window_(window) {}

void FileCommands::flagSelected() {
    toggleFlags(list_.selectedObjects());
    if (refreshCounts)
        refreshCounts();
    // The flag column shows the rows' new state.
    emit list_.arrangedObjectsChanged();
}

void FileCommands::deleteSelected() {
    const std::vector<TableRowPtr> rows = list_.selectedObjects();
    const auto texts = deletionTexts(int(rows.size())).value_or(DeletionTexts{});
    auto* box = makeSheet(window_, QMessageBox::Warning, texts.messageText, texts.informativeText);
    QPushButton* deleteButton = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(deleteButton);
    connect(box, &QMessageBox::finished, this, [this, box, deleteButton, rows] {
        if (box->clickedButton() == deleteButton)
            deleteRowsConfirmed(rows);
    });
    confirmation_ = box;
    box->open();
}

void FileCommands::deleteRowsConfirmed(const std::vector<TableRowPtr>& rows) {
    const DeletionResult result = deleteRows(list_, rows, refreshCounts);
    if (!result.error.isEmpty()) {
        auto* box = makeSheet(window_, QMessageBox::Critical,
                              QStringLiteral("The video could not be deleted."), result.error);
        box->addButton(QMessageBox::Ok);
        error_ = box;
        box->open();
    }
    if (result.finished && selectionDidChange)
        selectionDidChange();
}

void FileCommands::showInFinder() {
    const auto rows = list_.selectedObjects();
    if (rows.empty())
        return;
    QStringList targets;
    for (const auto& row : rows)
        targets << flagTarget(*row);
    platform::revealInFileManager(targets, openFolder);
}

} // namespace camdeck
