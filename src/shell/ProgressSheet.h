// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A progress sheet over the main window: window-modal, shown without blocking, and cancelled by its
// Cancel button or the Escape key. Ending it from code does not count as a cancel.

#include <QObject>
#include <functional>

class QAbstractButton;
class QDialog;
class QMessageBox;
class QString;
class QWidget;

namespace camdeck {

class ProgressSheet : public QObject {
    Q_OBJECT
public:
    ProgressSheet(QDialog* sheet, QAbstractButton* cancelButton, std::function<void()> onCancel,
                  QObject* parent = nullptr);

    void begin();
    void end();
    bool isShown() const;
    QDialog* sheet() const { return sheet_; }

private:
    QDialog* sheet_;
    std::function<void()> onCancel_;
    bool ending_ = false;
};

// A window-modal warning over `window` that does not block and deletes itself when closed; the texts are
// shown as plain text. Made, not yet opened (open() shows it).
QMessageBox* makeSheetMessage(QWidget* window, const QString& title, const QString& text,
                              const QString& details);
// The same, shown at once.
void showSheetMessage(QWidget* window, const QString& title, const QString& text, const QString& details);

} // namespace camdeck
