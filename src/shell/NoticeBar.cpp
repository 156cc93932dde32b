// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/NoticeBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace camdeck {

// Shows a short message beside a close button, in a framed bar with tool tip colours. showNotice
// replaces the text and sets the visibility from it. The close button only hides the widget, so
// text() still returns the last message after closing.
NoticeBar::NoticeBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("noticeBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("noticeText"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setForegroundRole(QPalette::ToolTipText);

    closeButton_ = new QToolButton(this);
    closeButton_->setObjectName(QStringLiteral("noticeCloseButton"));
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closeButton_->setAutoRaise(true);
    closeButton_->setToolTip(tr("Close"));
    closeButton_->setAccessibleName(tr("Close"));
    connect(closeButton_, &QToolButton::clicked, this, &QWidget::hide);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 4, 6);
    layout->addWidget(label_, 1);
    // Aligned to the top so the button stays in the corner when the text wraps over several lines.
    layout->addWidget(closeButton_, 0, Qt::AlignTop);
    // An explicit hide keeps the bar hidden when its parent is shown.
    hide();
}

void NoticeBar::showNotice(const QString& text) {
    label_->setText(text);
    // Runs even when the text is unchanged, so repeating a message reopens a closed bar.
    setVisible(!text.isEmpty());
}

QString NoticeBar::text() const {
    return label_->text();
}

} // namespace camdeck
