// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProgressSheet.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>

namespace camdeck {

// The dialog is only borrowed: this object's parent is set separately, and its destruction does
// not delete the sheet.
ProgressSheet::ProgressSheet(QDialog* sheet, QAbstractButton* cancelButton, std::function<void()> onCancel,
                             QObject* parent)
    : QObject(parent), sheet_(sheet), onCancel_(std::move(onCancel)) {
    sheet_->setWindowModality(Qt::WindowModal);
    // Escape and the Cancel button both reject the dialog; only a user's reject cancels the work.
    connect(cancelButton, &QAbstractButton::clicked, sheet_, &QDialog::reject);
    connect(sheet_, &QDialog::rejected, this, [this] {
        if (!ending_ && onCancel_)
            onCancel_();
    });
}

// open() returns at once instead of running a nested event loop. A second call while the sheet is
// visible does nothing.
void ProgressSheet::begin() {
    if (!sheet_->isVisible())
        sheet_->open();
}

// done() with Rejected sends the rejected signal before it returns, so ending_ is set around just
// this call to keep onCancel_ from running.
void ProgressSheet::end() {
    ending_ = true;
    sheet_->done(QDialog::Rejected);
    ending_ = false;
}

bool ProgressSheet::isShown() const {
    return sheet_->isVisible();
}

// The caller gets a box parented to `window` that deletes itself on closing, so the pointer must
// not be used after that.
QMessageBox* makeSheetMessage(QWidget* window, const QString& title, const QString& text,
                              const QString& details) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, window);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(details);
    // The details may name files from the drive: plain text, never markup.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

void showSheetMessage(QWidget* window, const QString& title, const QString& text, const QString& details) {
    makeSheetMessage(window, title, text, details)->open();
}

} // namespace camdeck
