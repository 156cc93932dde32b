// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HelpMenu.h"

#include "shell/AboutDialog.h"
#include "shell/BuildSettings.h"
#include "shell/KeyboardShortcuts.h"
#include "ui_MainWindow.h"

#include <QFileInfo>
#include <QMessageBox>

namespace camdeck {

// Connects the four Help actions to web pages and to two non-modal windows. Both pages go through
// openPage, which tries the page, then the local README, then shows an alert. The alert and the
// windows delete themselves on closing, so the members that remember them must turn null by
// themselves, as a QPointer does, for the checks before reuse to hold.
HelpMenu::HelpMenu(const Ui::MainWindow& ui, QWidget* window, PageOpener openUrl, QString readmePath,
                   QObject* parent)
    : QObject(parent), ui_(ui), window_(window), openUrl_(std::move(openUrl)),
      readmePath_(std::move(readmePath)) {
    ui.actionShowHelp->setShortcut(QKeySequence::HelpContents);
    connect(ui.actionShowHelp, &QAction::triggered, this, &HelpMenu::showHelp);
    connect(ui.actionReportIssue, &QAction::triggered, this, &HelpMenu::reportAnIssue);
    connect(ui.actionKeyboardShortcuts, &QAction::triggered, this, &HelpMenu::showKeyboardShortcuts);
    connect(ui.actionAbout, &QAction::triggered, this, &HelpMenu::showAbout);
}

AboutDialog* HelpMenu::aboutDialog() const {
    return aboutDialog_;
}

void HelpMenu::showHelp() {
    openPage(QUrl(QString::fromUtf8(buildSettings::helpUrl)));
}

void HelpMenu::reportAnIssue() {
    openPage(QUrl(QString::fromUtf8(buildSettings::supportUrl)));
}

// Without a browser (or without a network the browser needs) the README that comes with the
// package says the same; when nothing opens either, the user is told where to look.
void HelpMenu::openPage(const QUrl& page) {
    if (openUrl_(page))
        return;
    // The file is checked first, so the opener is never asked for a README that is missing or is a
    // directory.
    if (QFileInfo(readmePath_).isFile() && openUrl_(QUrl::fromLocalFile(readmePath_)))
        return;
    // Closes the alert of an earlier attempt, so repeated failures do not pile up.
    if (failure_)
        failure_->close();
    auto* message = new QMessageBox(
        QMessageBox::Warning, tr("Cannot Open the Page"),
        tr("Camdeck could not open %1, nor the README at %2.").arg(page.toDisplayString(), readmePath_),
        QMessageBox::Ok, window_);
    message->setTextFormat(Qt::PlainText);
    message->setInformativeText(tr("No program on this computer opens web pages or text files."));
    message->setAttribute(Qt::WA_DeleteOnClose);
    failure_ = message;
    message->open();
}

void HelpMenu::showKeyboardShortcuts() {
    // While the window is open, the command only brings it forward; after it was closed, a new one
    // is built from the menu bar.
    if (!shortcuts_) {
        shortcuts_ = new KeyboardShortcutsDialog(ui_.menubar, window_);
        shortcuts_->setAttribute(Qt::WA_DeleteOnClose);
    }
    shortcuts_->show();
    shortcuts_->raise();
    shortcuts_->activateWindow();
}

void HelpMenu::showAbout() {
    if (!aboutDialog_) {
        // Links in this dialog go straight to the opener and its result is dropped, so they have
        // neither the README fallback nor the alert.
        aboutDialog_ = new AboutDialog(window_, [this](const QUrl& url) { openUrl_(url); });
        aboutDialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    aboutDialog_->show();
    aboutDialog_->raise();
    aboutDialog_->activateWindow();
}

} // namespace camdeck
