// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Help menu: the help and issue pages (the README shipped with the package when no browser
// opens them), the list of keyboard shortcuts and the About window.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QDialog;
class QWidget;

namespace Ui {
class MainWindow;
} // namespace Ui

namespace camdeck {

class AboutDialog;

using PageOpener = std::function<bool(const QUrl& url)>; // false: nothing could open it

class HelpMenu : public QObject {
    Q_OBJECT
public:
    HelpMenu(const Ui::MainWindow& ui, QWidget* window, PageOpener openUrl, QString readmePath,
             QObject* parent = nullptr);

    void showHelp();
    void reportAnIssue();
    void showKeyboardShortcuts();
    void showAbout();

    AboutDialog* aboutDialog() const;
    QDialog* keyboardShortcuts() const { return shortcuts_; }
    // The message shown when neither the page nor the README could be opened.
    QDialog* failureMessage() const { return failure_; }

private:
    void openPage(const QUrl& page);

    const Ui::MainWindow& ui_;
    QWidget* window_;
    PageOpener openUrl_;
    QString readmePath_;
    QPointer<AboutDialog> aboutDialog_;
    QPointer<QDialog> shortcuts_;
    QPointer<QDialog> failure_;
};

} // namespace camdeck
