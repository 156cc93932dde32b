// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/KeyboardShortcuts.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace camdeck {

namespace {

// Gathers the shortcuts of a menu bar into rows and shows them in a read-only table with two
// columns. keyboardShortcutRows starts a depth-first walk at each top-level menu, collect adds a
// row for each item with a key, and the dialog's constructor fills its table from the result. The
// rows are read once, so a dialog that is already built does not follow later changes to the
// actions.
QString withoutMnemonic(QString text) {
    // A doubled ampersand stands for a literal one, so it is parked as a control character while
    // the single mnemonic marks are removed: "&Save && Close" becomes "Save & Close".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Keys that do what a menu item does without being its shortcut (the window handles them).
QList<QKeySequence> alsoKeys(const QAction* item) {
    if (item->objectName() == QLatin1String("actionPreviousFrame"))
        return {QKeySequence(Qt::Key_Comma)};
    if (item->objectName() == QLatin1String("actionNextFrame"))
        return {QKeySequence(Qt::Key_Period)};
    if (item->objectName() == QLatin1String("actionFullScreen"))
        return {QKeySequence(Qt::Key_Escape)};
    return {};
}

void collect(const QMenu* menu, QList<ShortcutRow>& rows) {
    for (const QAction* item : menu->actions()) {
        // A submenu's items are listed in its place; the item that opens it gets no row of its
        // own.
        if (item->menu()) {
            collect(item->menu(), rows);
            continue;
        }
        QList<QKeySequence> keys = item->shortcuts();
        // Tested before alsoKeys is added, so a second key is listed only beside an item that has
        // a shortcut itself.
        if (keys.isEmpty())
            continue;
        keys += alsoKeys(item);
        QStringList spelled;
        for (const QKeySequence& key : keys)
            spelled << key.toString(QKeySequence::NativeText);
        rows.push_back({withoutMnemonic(item->text()), spelled.join(QLatin1String(", "))});
    }
}

} // namespace

QList<ShortcutRow> keyboardShortcutRows(const QMenuBar* menuBar) {
    QList<ShortcutRow> rows;
    for (const QAction* top : menuBar->actions())
        if (top->menu())
            collect(top->menu(), rows);
    return rows;
}

KeyboardShortcutsDialog::KeyboardShortcutsDialog(const QMenuBar* menuBar, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Keyboard Shortcuts"));
    const QList<ShortcutRow> rows = keyboardShortcutRows(menuBar);
    table_ = new QTableWidget(int(rows.size()), 2, this);
    table_->setHorizontalHeaderLabels({tr("Command"), tr("Keys")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    for (int row = 0; row < int(rows.size()); ++row) {
        table_->setItem(row, 0, new QTableWidgetItem(rows[row].command));
        table_->setItem(row, 1, new QTableWidgetItem(rows[row].keys));
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
    resize(460, 480);
}

} // namespace camdeck
