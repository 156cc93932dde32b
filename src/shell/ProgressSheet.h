#pragma once
// A progress sheet over the main window: window-modal, shown without blocking, and cancelled by its
// Cancel button or the Escape key. Ending it from code does not count as a cancel.

#include <QObject>
#include <functional>

class QAbstractButton;
class QDialog;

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

} // namespace camdeck
