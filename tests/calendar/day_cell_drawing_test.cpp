// SPDX-License-Identifier: GPL-3.0-or-later
// What a day cell draws for given counts, today and selection: rendered to an image and read back at
// the cell's own coordinates (origin bottom left, y up).

#include "calendar/CalendarColours.h"
#include "calendar/CalendarDayView.h"
#include "calendar/CalendarDayViewDelegate.h"
#include "calendar_test_support.h"

#include <QImage>

namespace camdeck {
namespace {

using testing::CalendarTest;
using testing::local;

class FixedDelegate : public CalendarDayViewDelegate {
public:
    QDateTime todayValue, selected;
    QDateTime today() const override { return todayValue; }
    QDateTime currentlySelectedDate() const override { return selected; }
    void dayViewClicked(QDateTime, bool) override {}
};

constexpr int cellWidth = 40;
constexpr int cellHeight = 30;
const QColor background(Qt::white);

class DayCellDrawingTest : public CalendarTest {
protected:
    // Renders a cell of 12 May 2021 (today is the 20th, nothing selected unless a test says so).
    QImage draw(int entries, int flagged, bool active = true) {
        delegate.todayValue = local(2021, 5, 20, 8);
        CalendarDayView view;
        view.resize(cellWidth, cellHeight);
        view.setDelegate(&delegate);
        view.setDay(cellDate, active, entries, flagged);
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(background);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // The colour at (x, y) of the cell's drawing coordinates.
    static QColor at(const QImage& image, int x, int yUp) {
        return image.pixelColor(x, cellHeight - 1 - yUp);
    }

    FixedDelegate delegate;
    QDateTime cellDate = local(2021, 5, 12);
};

// The marks lie on y 5..10; their middle row.
constexpr int markRow = 7;

bool near(const QColor& a, const QColor& b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

::testing::AssertionResult sameColour(const QColor& actual, const QColor& expected) {
    if (near(actual, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.name().toStdString() << " instead of " << expected.name().toStdString();
}
#define EXPECT_COLOUR(actual, expected) EXPECT_TRUE(sameColour(actual, QColor(expected)))

const QColor red = calendar_colours::flagRed();
const QColor grey = calendar_colours::mutedGrey();
const QColor blue = calendar_colours::accentBlue();

// The most strongly coloured pixel of the day number's area: the number's own colour.
QColor numberColour(const QImage& image, const QColor& ground) {
    QColor best = ground;
    int bestDistance = 0;
    for (int y = 3; y < 19; ++y) // above the marks (rows 20 to 24)
        for (int x = 12; x < 28; ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                          std::abs(c.blue() - ground.blue());
            if (d > bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
    return best;
}

TEST_F(DayCellDrawingTest, ThreeVideosOneFlaggedShowThreeCentredDots) {
    const QImage image = draw(3, 1);
    // Dots of 5 with gaps of 3, centred in 40: x 9.5, 17.5, 25.5.
    EXPECT_COLOUR(at(image, 12, markRow), red);
    EXPECT_COLOUR(at(image, 20, markRow), grey);
    EXPECT_COLOUR(at(image, 28, markRow), grey);
    for (int x : {8, 16, 24, 31}) // the gaps and both sides
        EXPECT_COLOUR(at(image, x, markRow), background);
    EXPECT_COLOUR(at(image, 12, 3), background); // below the baseline
}

TEST_F(DayCellDrawingTest, TwoFlaggedVideosShowTwoRedDots) {
    const QImage image = draw(2, 2);
    // x 13.5 and 21.5
    EXPECT_COLOUR(at(image, 16, markRow), red);
    EXPECT_COLOUR(at(image, 24, markRow), red);
    EXPECT_COLOUR(at(image, 11, markRow), background);
    EXPECT_COLOUR(at(image, 28, markRow), background);
}

TEST_F(DayCellDrawingTest, FourDotsAtMostThenABarWithItsFlaggedShare) {
    const QImage four = draw(4, 0);
    for (int x : {8, 16, 24, 32}) // x 5.5, 13.5, 21.5, 29.5
        EXPECT_COLOUR(at(four, x, markRow), grey);

    const QImage bar = draw(10, 5);
    // 27 wide from x 5.5 to 32.5; the left half (to 19) red.
    for (int x : {7, 12, 17})
        EXPECT_COLOUR(at(bar, x, markRow), red);
    for (int x : {21, 26, 31})
        EXPECT_COLOUR(at(bar, x, markRow), grey);
    EXPECT_COLOUR(at(bar, 3, markRow), background);
    EXPECT_COLOUR(at(bar, 34, markRow), background);

    const QImage unflaggedBar = draw(5, 0);
    EXPECT_COLOUR(at(unflaggedBar, 7, markRow), grey);
    EXPECT_COLOUR(at(unflaggedBar, 31, markRow), grey);
}

TEST_F(DayCellDrawingTest, ADayWithoutCountsShowsOnlyItsNumber) {
    const QImage image = draw(0, 0);
    for (int x = 0; x < cellWidth; ++x)
        EXPECT_COLOUR(at(image, x, markRow), background);
    EXPECT_FALSE(near(numberColour(image, background), background));
}

TEST_F(DayCellDrawingTest, TodayIsBlueUntilSelectedThenWhiteOnBlue) {
    cellDate = local(2021, 5, 20);
    const QImage today = draw(3, 1);
    EXPECT_COLOUR(numberColour(today, background), blue);
    EXPECT_COLOUR(at(today, 3, 20), background); // no fill

    delegate.selected = local(2021, 5, 20, 14, 30);
    const QImage selected = draw(3, 1);
    EXPECT_COLOUR(at(selected, 3, 20), blue);
    EXPECT_COLOUR(numberColour(selected, blue), Qt::white);
    EXPECT_COLOUR(at(selected, 12, markRow), red); // flagged dots stay red
    EXPECT_COLOUR(at(selected, 20, markRow), Qt::white);
    // The fill is inset: 1 from the sides, 2 from the bottom.
    EXPECT_COLOUR(at(selected, 0, 20), background);
    EXPECT_COLOUR(at(selected, cellWidth - 1, 20), background);
    EXPECT_COLOUR(at(selected, 20, 0), background);
    EXPECT_COLOUR(at(selected, 20, 2), blue);
}

TEST_F(DayCellDrawingTest, AGreyDayOfANeighbouringMonthThatIsTodayIsStillBlue) {
    cellDate = local(2021, 5, 20);
    EXPECT_COLOUR(numberColour(draw(0, 0, false), background), blue);
    cellDate = local(2021, 5, 21);
    const QColor neighbourGrey = numberColour(draw(0, 0, false), background);
    EXPECT_FALSE(near(neighbourGrey, blue, 40));
    EXPECT_EQ(neighbourGrey.red(), neighbourGrey.blue()); // a neutral disabled text colour
}

TEST_F(DayCellDrawingTest, WithoutADelegateNothingIsDrawn) {
    CalendarDayView view;
    view.resize(cellWidth, cellHeight);
    view.setDay(cellDate, true, 3, 1);
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(background);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage blank(view.size(), QImage::Format_ARGB32);
    blank.fill(background);
    EXPECT_EQ(image, blank);
}

} // namespace
} // namespace camdeck
