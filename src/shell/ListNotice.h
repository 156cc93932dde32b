// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the list area says in place of an empty list: that no footage folder is open yet, or why
// the open one gave no videos. It lies over the list and offers to choose a folder.

#include <QWidget>

class QLabel;
class QPushButton;

namespace camdeck {

class ListNotice : public QWidget {
    Q_OBJECT
public:
    // Covers the list's visible area, following its size.
    explicit ListNotice(QWidget* list);

    void showNoFolder();
    // Names from the drive stay plain text.
    void showEmptyFolder(const QString& title, const QString& detail);

    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    QPushButton* chooseButton() const { return choose_; }

signals:
    void chooseFolderClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTexts(const QString& title, const QString& detail);
    void fitToList();

    QWidget* list_;
    QLabel* title_;
    QLabel* detail_;
    QPushButton* choose_;
};

} // namespace camdeck
