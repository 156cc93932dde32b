// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The strip under the thumbnails: black.

#include <QWidget>

namespace camdeck {

class ScrubberBackgroundView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace camdeck
