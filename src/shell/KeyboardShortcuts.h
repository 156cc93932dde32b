// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help ▸ Keyboard Shortcuts: every menu item that has a key, menu by menu, and the playback keys'
// second keys (comma and period step too).

#include <QDialog>
#include <QList>
#include <QString>

class QMenuBar;
class QTableWidget;

namespace camdeck {

struct ShortcutRow {
    QString command; // as the menu shows it, without its mnemonic
    QString keys;    // in the desktop's spelling, several separated by commas
};

QList<ShortcutRow> keyboardShortcutRows(const QMenuBar* menuBar);

class KeyboardShortcutsDialog : public QDialog {
    Q_OBJECT
public:
    KeyboardShortcutsDialog(const QMenuBar* menuBar, QWidget* parent);
    QTableWidget* table() const { return table_; }

private:
    QTableWidget* table_;
};

} // namespace camdeck
