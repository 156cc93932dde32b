// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ListNotice.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace camdeck {

// Lays a message and a folder button over a list, as a child widget that starts hidden. Both
// public show methods go through showTexts, which sets the labels, fits the notice to the rows'
// area and brings it to the front. An event filter repeats the fit when that area is resized or
// moved. Nothing here hides the notice once it is shown, so its user has to do that.
ListNotice::ListNotice(QWidget* list)
    : QWidget(list), list_(list), title_(new QLabel(this)), detail_(new QLabel(this)),
      choose_(new QPushButton(tr("Choose a footage folder…"), this)) {
    setObjectName(QStringLiteral("listNotice"));
    setAutoFillBackground(true);
    for (QLabel* label : {title_, detail_}) {
        // By default a QLabel guesses the format, and a name containing HTML tags could be drawn
        // as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    detail_->setForegroundRole(QPalette::PlaceholderText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    // The stretches of 1 above and 2 below divide the spare height: of 300 spare pixels, 100 go
    // above the texts and 200 below the button.
    layout->addStretch(1);
    layout->addWidget(title_);
    layout->addWidget(detail_);
    layout->addSpacing(8);
    layout->addWidget(choose_, 0, Qt::AlignHCenter);
    layout->addStretch(2);
    connect(choose_, &QPushButton::clicked, this, &ListNotice::chooseFolderClicked);

    // The viewport is laid out after its scroll area's resize, so its own resize is the one to follow.
    const auto* scrollArea = qobject_cast<QAbstractScrollArea*>(list);
    (scrollArea ? scrollArea->viewport() : list)->installEventFilter(this);
    // The filter reports later changes only, so the first fit is made here.
    fitToList();
    hide();
}

void ListNotice::showNoFolder() {
    showTexts(tr("No footage folder is open"),
              tr("Choose the TeslaCam folder of the car's USB drive, or any folder that holds its footage."));
}

void ListNotice::showEmptyFolder(const QString& title, const QString& detail) {
    showTexts(title, detail);
}

void ListNotice::showTexts(const QString& title, const QString& detail) {
    title_->setText(title);
    detail_->setText(detail);
    fitToList();
    show();
    // Keeps the notice above the list's other child widgets, including those added after it.
    raise();
}

void ListNotice::fitToList() {
    // Over the rows' area only, so the column headers stay where they are.
    const auto* scrollArea = qobject_cast<QAbstractScrollArea*>(list_);
    // The viewport's geometry is given in the coordinates of the scroll area, which is also this
    // widget's parent, so it fits without conversion.
    setGeometry(scrollArea ? scrollArea->viewport()->geometry() : list_->rect());
}

bool ListNotice::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        fitToList();
    // The base class returns false, so the watched widget still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

} // namespace camdeck
