// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's exports panel: the running export's name, bar, time left and Cancel, and below it
// every export asked for, running and waiting, each of which can be cancelled. It does not block the
// window (more exports can be asked for while one runs), shows itself when an export is asked for and
// goes once none is left. Closing it (or Escape) only puts it away: the exports go on, and View ▸
// Exports brings it back.

#include <QObject>
#include <memory>

class QDialog;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QWidget;

namespace Ui {
class ExportProgressSheet;
} // namespace Ui

namespace camdeck {

class ExportQueue;

class ExportsPanel : public QObject {
    Q_OBJECT
public:
    ExportsPanel(QWidget* window, ExportQueue& queue, QObject* parent = nullptr);
    ~ExportsPanel() override;

    void show();

    QDialog* dialog() const { return dialog_; }
    QLabel* statusLabel() const;
    QLabel* timeLeftLabel() const;
    QProgressBar* progressBar() const;
    QListView* queueView() const;
    QPushButton* cancelButton() const;
    QPushButton* cancelSelectedButton() const;

private:
    void showRunning();
    void showProgress();
    void updateButtons();

    ExportQueue& queue_;
    QDialog* dialog_;
    std::unique_ptr<Ui::ExportProgressSheet> ui_;
};

} // namespace camdeck
