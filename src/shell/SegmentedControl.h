// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A row of toggle segments: exclusive (one selected, like a tab bar) or any number on. Segment i
// carries tag i. Its action is the `activated` signal, sent when the user changes a segment. The
// segments of a non-exclusive control are toggles, each drawn with the style's check box
// indicator, so that on and off read as plainly as a check box's.

#include <QButtonGroup>
#include <QStringList>
#include <QWidget>

namespace camdeck {

class SegmentedControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels)
    Q_PROPERTY(bool exclusive READ isExclusive WRITE setExclusive)
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    QStringList labels() const { return labels_; }
    void setLabels(const QStringList& labels);
    bool isExclusive() const { return exclusive_; }
    void setExclusive(bool exclusive);

    int segmentCount() const { return int(labels_.size()); }
    // What checking each segment does ("Show Sentry clips"), as its tool tip and accessible name.
    void setToolTips(const QStringList& toolTips);
    bool isSelectedForSegment(int segment) const;
    void setSelected(bool selected, int segment);
    // By tag; the tag of segment i is i.
    void selectSegmentWithTag(int tag) { setSelected(true, tag); }
    // The selected segment of an exclusive control; -1 when none.
    int selectedSegment() const;

    // Clicks a segment as the user would (tests, keyboard).
    void clickSegment(int segment);

signals:
    void activated();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void updateIndicators();

    QStringList labels_;
    QStringList toolTips_;
    bool exclusive_ = true;
    QButtonGroup group_;
};

} // namespace camdeck
