// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress sheet of a file operation on many videos: it stays away while the work is quick and
// shows, window-modal with a bar and Cancel, once the work has taken longer than a moment (a slow
// USB drive). Cancel asks the operation to stop after the row in hand.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace camdeck {

class ProgressSheet;
class RowOperation;

class OperationProgressSheet : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDelay{1000};

    OperationProgressSheet(QWidget* window, QObject* parent = nullptr);
    ~OperationProgressSheet() override;

    // Follows `operation` until it finishes; shows after `delay`.
    void follow(RowOperation* operation, const QString& title, std::chrono::milliseconds delay);
    void end();

    QDialog* dialog() const { return dialog_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QProgressBar* progressBar() const { return bar_; }
    bool isShown() const;

private:
    void showNow();
    void updateBar();

    QDialog* dialog_;
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancelButton_;
    ProgressSheet* sheet_;
    QPointer<RowOperation> operation_;
    QTimer showTimer_;
    QTimer updateTimer_;
};

} // namespace camdeck
