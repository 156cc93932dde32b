// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bar with a short message and a close button, shown above the video list to tell the user about
// something the scan found (the encrypted clips it could not list). Closed, it stays hidden until a
// new message is shown.

#include <QFrame>

class QLabel;
class QToolButton;

namespace camdeck {

class NoticeBar : public QFrame {
    Q_OBJECT
public:
    explicit NoticeBar(QWidget* parent = nullptr);

    // Shows `text` (plain text: it may hold what the drive holds); an empty text hides the bar.
    void showNotice(const QString& text);
    QString text() const;
    QToolButton* closeButton() const { return closeButton_; }

private:
    QLabel* label_;
    QToolButton* closeButton_;
};

} // namespace camdeck
