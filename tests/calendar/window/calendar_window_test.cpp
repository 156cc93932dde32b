// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar in the real window on generated footage: the day mode of the list, the counts its day
// cells draw, every way of moving the selection, and what the selectors and file commands do to them.
#include "../../shell/WindowFixture.h"
#include "../calendar_test_support.h"
#include "calendar/CalendarDayView.h"
#include "calendar/CalendarMonthlyView.h"
#include "calendar/CalendarView.h"
#include "calendar/MonthYearPopover.h"
#include "make-footage/TeslaCamTree.h"
#include "platform/Palette.h"
#include "playback/PlaybackWindow.h"
#include "playback/ScrubberView.h"
#include "shell/FileCommands.h"
#include "shell/SegmentedControl.h"
#include "shell/WindowPlaybackSession.h"
#include "ui_MainWindow.h"

#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace camdeck {
namespace {

using footage::EventKind;
using testing::local;

QDateTime at(int month, int day, int hour, int minute = 0, int second = 0) {
    return QDateTime(QDate(2024, month, day), QTime(hour, minute, second));
}

footage::RecordingRecipe recording(const QDateTime& start, bool flagged = false) {
    footage::RecordingRecipe recipe;
    recipe.start = start;
    recipe.minutes = 1;
    recipe.lastMinuteSeconds = 1;
    recipe.flagged = flagged;
    return recipe;
}

footage::EventRecipe event(EventKind kind, const QDateTime& start, bool flagged = false) {
    footage::EventRecipe recipe;
    recipe.kind = kind;
    recipe.recording = recording(start, flagged);
    footage::EventJson json;
    json.timestamp = start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    json.city = QStringLiteral("Springfield");
    json.reason = QStringLiteral("user_interaction_dashcam_icon_tapped");
    recipe.json = json;
    return recipe;
}

// Thirteen videos around May 2024 (the 1st a Wednesday): a flagged event on 30 April, a grey cell of
// May's grid; three videos on 10 May (one flagged), six on 12 May (three flagged), one either side of
// the midnight that begins 20 May, and the newest on Sunday 2 June.
footage::TreeRecipe calendarTreeRecipe(const QString& root) {
    footage::TreeRecipe recipe;
    recipe.root = root;
    recipe.width = 64;
    recipe.height = 48;
    recipe.framesPerSecond = 10;
    recipe.backCamera = false;
    footage::RecordingRecipe longer = recording(at(5, 12, 7)); // 4 s, to keep a position in
    longer.minutes = 2;
    longer.minuteSeconds = 3;
    recipe.recent = {recording(at(5, 10, 8)), longer, recording(at(5, 12, 9), true),
                     recording(at(5, 12, 11), true), recording(at(5, 12, 13))};
    recipe.events = {
        event(EventKind::saved, at(4, 30, 18), true), event(EventKind::saved, at(5, 10, 12), true),
        event(EventKind::sentry, at(5, 10, 20)),      event(EventKind::saved, at(5, 12, 15), true),
        event(EventKind::sentry, at(5, 12, 17)),      event(EventKind::sentry, at(5, 19, 23, 59, 59)),
        event(EventKind::saved, at(5, 20, 0)),        event(EventKind::saved, at(6, 2, 10)),
    };
    return recipe;
}

void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

struct CellCounts {
    QDate day;
    bool active;
    long long entries, flagged;
};

class CalendarWindowTest : public testing::WindowTest {
protected:
    static const footage::TreeResult& calendarFolder() {
        static QTemporaryDir dir;
        static const footage::TreeResult result = footage::buildTeslaCamTree(calendarTreeRecipe(dir.path()));
        return result;
    }
    // A copy of the folder for tests that flag or delete.
    QString freshFolder() {
        copyTree(calendarFolder().teslaCam, copyDir_.filePath("TeslaCam"));
        return copyDir_.filePath("TeslaCam");
    }

    Application& launchOn(const QString& folder) {
        EXPECT_TRUE(calendarFolder().ok) << calendarFolder().error.toStdString();
        Application& app = launch();
        app.loadFolder(folder);
        return app;
    }

    CalendarView& calendar() { return *application().calendarView(); }
    CalendarMonthlyView& monthView() { return application().daySelection(); }
    QDate selectedDay() { return monthView().currentlySelectedDate().date(); }
    QString title() { return calendar().currentTimePeriodLabel()->text(); }

    CalendarDayView* cell(QDate day) {
        for (CalendarDayView* view : monthView().dayViews())
            if (view->date().date() == day)
                return view;
        return nullptr;
    }
    void clickDay(QDate day) {
        CalendarDayView* view = cell(day);
        ASSERT_NE(view, nullptr) << day.toString(Qt::ISODate).toStdString();
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    }
    void expectCounts(std::initializer_list<CellCounts> expected) {
        for (const CellCounts& c : expected) {
            const std::string name = c.day.toString(Qt::ISODate).toStdString();
            CalendarDayView* view = cell(c.day);
            ASSERT_NE(view, nullptr) << name;
            EXPECT_EQ(view->active(), c.active) << name;
            EXPECT_EQ(view->entries(), c.entries) << name;
            EXPECT_EQ(view->flagged(), c.flagged) << name;
        }
    }
    // The listed videos' start times, in list order.
    std::vector<QDateTime> listed() {
        std::vector<QDateTime> dates;
        for (const TableRowPtr& row : shownRows())
            dates.push_back(row->date);
        return dates;
    }
    MultiCameraSession& session() { return application().playbackSession().session(); }

    // Every test reads the calendar in US English (Sunday first) in Berlin, unless it says otherwise.
    testing::ScopedLocale locale_{QLocale(QLocale::English, QLocale::UnitedStates)};
    testing::ScopedTimeZone zone_{"Europe/Berlin"};
    QTemporaryDir copyDir_;
};

TEST_F(CalendarWindowTest, LoadingInDayModeShowsTheNewestVideosDay) {
    setSetting(platform::Setting::filterBy, 4); // only Recent Clips shown
    Application& app = launchOn(calendarFolder().teslaCam);
    // On loading, the newest video of any type picks the day.
    EXPECT_EQ(selectedDay(), QDate(2024, 6, 2));
    EXPECT_EQ(title(), "June 2024");
    EXPECT_TRUE(calendar().isVisible());
    EXPECT_TRUE(listed().empty()); // its only video is a saved event, hidden by the filter
    EXPECT_EQ(app.playbackSession().playingRow(), nullptr);

    // Coming back to day mode with nothing playing picks the newest video of the shown types.
    app.ui().showSegmentedControl->clickSegment(1);
    EXPECT_FALSE(calendar().isVisible());
    app.ui().showSegmentedControl->clickSegment(0);
    EXPECT_EQ(selectedDay(), QDate(2024, 5, 12));
    EXPECT_EQ(title(), "May 2024");
    EXPECT_EQ(listed(), (std::vector{at(5, 12, 13), at(5, 12, 11), at(5, 12, 9), at(5, 12, 7)}));
    const ListFilter filter = shown().filter();
    ASSERT_TRUE(filter.day.has_value());
    EXPECT_EQ(filter.kinds, ClipKinds(ClipKind::recent));
    EXPECT_EQ(filter.day->start, local(2024, 5, 12));
    EXPECT_EQ(filter.day->end, local(2024, 5, 13));
}

TEST_F(CalendarWindowTest, DayCellsShowTheCountsOfTheirDays) {
    launchOn(calendarFolder().teslaCam);
    calendar().previousTimePeriodButton()->click();
    ASSERT_EQ(title(), "May 2024");
    expectCounts({{QDate(2024, 4, 30), false, 1, 1},
                  {QDate(2024, 5, 10), true, 3, 1},
                  {QDate(2024, 5, 11), true, 0, 0},
                  {QDate(2024, 5, 12), true, 6, 3},
                  {QDate(2024, 5, 19), true, 1, 0},
                  {QDate(2024, 5, 20), true, 1, 0},
                  {QDate(2024, 6, 1), false, 0, 0}});

    // What the cells draw: three dots on 10 May, the leftmost red; on 12 May a bar, its left half red.
    const auto pixel = [](CalendarDayView* view, double x) {
        const QImage image = view->grab().toImage();
        return image.pixelColor(int(x), image.height() - 8);
    };
    CalendarDayView* three = cell(QDate(2024, 5, 10));
    const double firstDot = (three->width() - 21) / 2.0 + 2;
    EXPECT_EQ(pixel(three, firstDot), platform::flagRed());
    EXPECT_EQ(pixel(three, firstDot + 8), platform::mutedGrey());
    EXPECT_EQ(pixel(three, firstDot + 16), platform::mutedGrey());
    CalendarDayView* six = cell(QDate(2024, 5, 12));
    const double bar = (six->width() - 29) / 2.0;
    EXPECT_EQ(pixel(six, bar + 3), platform::flagRed());
    EXPECT_EQ(pixel(six, bar + 10), platform::flagRed());
    EXPECT_EQ(pixel(six, bar + 17), platform::mutedGrey());
    EXPECT_EQ(pixel(six, bar + 24), platform::mutedGrey());
}

TEST_F(CalendarWindowTest, ClickingDaysSelectsThemAndFiltersTheList) {
    Application& app = launchOn(calendarFolder().teslaCam);
    calendar().previousTimePeriodButton()->click();
    clickDay(QDate(2024, 5, 12));
    selectRows({0});
    ASSERT_NE(app.playbackSession().playingRow(), nullptr);
    ScrubberView* scrubber = app.playbackSession().playbackWindow()->views().scrubberView;
    scrubber->markSelectionPoint(false, 0.2);
    scrubber->markSelectionPoint(false, 0.6);
    ASSERT_EQ(scrubber->marks().selectedRanges().size(), 1u);

    // Selecting the same day again keeps its videos listed, but empties the player and the scrubber.
    clickDay(QDate(2024, 5, 12));
    EXPECT_EQ(listed().size(), 6u);
    EXPECT_EQ(app.playbackSession().playingRow(), nullptr);
    EXPECT_TRUE(scrubber->marks().selectedRanges().empty());

    struct Case {
        QDate click;
        QString month;
        std::vector<QDateTime> listed;
    };
    const Case cases[] = {
        {QDate(2024, 5, 10), "May 2024", {at(5, 10, 20), at(5, 10, 12), at(5, 10, 8)}},
        {QDate(2024, 4, 30), "April 2024", {at(4, 30, 18)}}, // a grey day of the previous month
        {QDate(2024, 5, 4), "May 2024", {}},                 // a grey day of the next month
        // A video at local midnight belongs to the day that begins then.
        {QDate(2024, 5, 20), "May 2024", {at(5, 20, 0)}},
        {QDate(2024, 5, 19), "May 2024", {at(5, 19, 23, 59, 59)}},
    };
    for (const Case& c : cases) {
        clickDay(c.click);
        const std::string name = c.click.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(selectedDay(), c.click) << name;
        EXPECT_EQ(title(), c.month) << name;
        EXPECT_EQ(listed(), c.listed) << name;
        EXPECT_EQ(app.playbackSession().playingRow(), nullptr) << name; // a new day unloads the player
        EXPECT_EQ(app.window()->focusWidget(), &calendar()) << name;    // so the arrows move the day next
    }
}

TEST_F(CalendarWindowTest, ArrowsCtrlArrowsTodayAndThePickerMoveTheSelection) {
    launchOn(calendarFolder().teslaCam);
    calendar().previousTimePeriodButton()->click();
    clickDay(QDate(2024, 5, 10));

    struct Step {
        const char* name;
        std::function<void()> act;
        QDate selected;
        QString month;
        size_t listed;
    };
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        return [this, k, modifiers] { QTest::keyClick(&calendar(), k, modifiers); };
    };
    const Step steps[] = {
        {"right", key(Qt::Key_Right), QDate(2024, 5, 11), "May 2024", 0},
        {"down", key(Qt::Key_Down), QDate(2024, 5, 18), "May 2024", 0},
        {"up", key(Qt::Key_Up), QDate(2024, 5, 11), "May 2024", 0},
        {"left", key(Qt::Key_Left), QDate(2024, 5, 10), "May 2024", 3},
        {"ctrl-left", key(Qt::Key_Left, Qt::ControlModifier), QDate(2024, 4, 1), "April 2024", 0},
        {"ctrl-right", key(Qt::Key_Right, Qt::ControlModifier), QDate(2024, 5, 1), "May 2024", 0},
        {"left across the month", key(Qt::Key_Left), QDate(2024, 4, 30), "April 2024", 1},
        {"next button", [this] { calendar().nextTimePeriodButton()->click(); }, QDate(2024, 5, 1), "May 2024",
         0},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(selectedDay(), step.selected) << step.name;
        EXPECT_EQ(title(), step.month) << step.name;
        EXPECT_EQ(listed().size(), step.listed) << step.name;
    }

    // The picker follows its value live and once more when it closes.
    calendar().showDateSelectionPanel();
    ASSERT_NE(calendar().popover(), nullptr);
    calendar().popover()->monthYearPicker()->setDate(QDate(2024, 5, 12));
    EXPECT_EQ(selectedDay(), QDate(2024, 5, 12));
    EXPECT_EQ(listed().size(), 6u);
    calendar().popover()->close();
    EXPECT_EQ(selectedDay(), QDate(2024, 5, 12));
    EXPECT_EQ(listed().size(), 6u);

    // Today: the current month, and nothing of today in this folder.
    calendar().todayButton()->click();
    EXPECT_EQ(selectedDay(), QDate::currentDate());
    EXPECT_EQ(title(), QLocale(QLocale::English).toString(QDate::currentDate(), "MMMM yyyy"));
    EXPECT_TRUE(listed().empty());
}

TEST_F(CalendarWindowTest, TheFilterSelectorRecountsTheDays) {
    Application& app = launchOn(calendarFolder().teslaCam);
    calendar().previousTimePeriodButton()->click();
    clickDay(QDate(2024, 5, 12));
    SegmentedControl* filter = app.ui().filterSegmentedControl;

    filter->clickSegment(2); // Recent off
    expectCounts({{QDate(2024, 4, 30), false, 1, 1},
                  {QDate(2024, 5, 10), true, 2, 1},
                  {QDate(2024, 5, 12), true, 2, 1}});
    EXPECT_EQ(listed(), (std::vector{at(5, 12, 17), at(5, 12, 15)}));
    filter->clickSegment(1); // Saved off: a day whose only videos are hidden counts none
    expectCounts({{QDate(2024, 4, 30), false, 0, 0},
                  {QDate(2024, 5, 10), true, 1, 0},
                  {QDate(2024, 5, 12), true, 1, 0}});
    EXPECT_EQ(listed(), (std::vector{at(5, 12, 17)}));
}

TEST_F(CalendarWindowTest, FlaggingAndDeletingRecountTheDay) {
    Application& app = launchOn(freshFolder());
    calendar().previousTimePeriodButton()->click();
    clickDay(QDate(2024, 5, 10));
    ASSERT_EQ(listed(), (std::vector{at(5, 10, 20), at(5, 10, 12), at(5, 10, 8)}));

    selectRows({0}); // the sentry event
    app.flagSelected();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.fileCommands().isBusy(); },
                                10000)); // the drive's work is off this thread
    expectCounts({{QDate(2024, 5, 10), true, 3, 2}});

    selectRows({1}); // the flagged saved event
    app.deleteSelected();
    ASSERT_NE(app.fileCommands().confirmationSheet(), nullptr);
    testing::deleteButton(app.fileCommands().confirmationSheet())->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.fileCommands().isBusy(); }, 10000));
    expectCounts({{QDate(2024, 5, 10), true, 2, 1}});
    EXPECT_EQ(listed(), (std::vector{at(5, 10, 20), at(5, 10, 8)}));
}

TEST_F(CalendarWindowTest, TheShowSelectorKeepsAPlayingVideoAtItsPosition) {
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launchOn(calendarFolder().teslaCam);
    const auto& rows = shownRows();
    const auto it = std::ranges::find(rows, at(5, 12, 7), [](const TableRowPtr& row) { return row->date; });
    ASSERT_NE(it, rows.end());
    const TableRowPtr video = *it;
    selectRows({int(it - rows.begin())});
    ASSERT_EQ(app.playbackSession().playingRow(), video);
    session().seekAllPlayers(2.0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return session().currentPosition() >= 2.0; }, 5000));
    app.playbackSession().setPaused(true);

    const auto expectStillPlaying = [&](const char* mode) {
        EXPECT_EQ(app.playbackSession().playingRow(), video) << mode;
        ASSERT_EQ(selectedRows().size(), 1u) << mode;
        EXPECT_EQ(selectedRows().front(), video) << mode;
        const double seconds = session().clock()->time().seconds();
        EXPECT_GE(seconds, 2.0) << mode; // kept to the whole second
        EXPECT_LT(seconds, 3.0) << mode;
    };
    app.ui().showSegmentedControl->clickSegment(0);
    EXPECT_TRUE(calendar().isVisible());
    EXPECT_EQ(selectedDay(), QDate(2024, 5, 12)); // the calendar moves to the video's day
    EXPECT_EQ(listed().size(), 6u);
    expectStillPlaying("day");

    app.playbackSession().setPaused(true);
    app.ui().showSegmentedControl->clickSegment(1);
    EXPECT_FALSE(calendar().isVisible());
    EXPECT_EQ(listed().size(), 13u);
    expectStillPlaying("all");
}

TEST_F(CalendarWindowTest, AMondayFirstGridCountsItsLastSunday) {
    const testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    launchOn(calendarFolder().teslaCam);
    calendar().previousTimePeriodButton()->click();
    ASSERT_EQ(title(), "Mai 2024");
    // The grid runs from Monday 29 April to Sunday 2 June, which holds the newest video.
    expectCounts({{QDate(2024, 4, 29), false, 0, 0},
                  {QDate(2024, 4, 30), false, 1, 1},
                  {QDate(2024, 6, 2), false, 1, 0}});
    EXPECT_EQ(monthView().dayViews().back()->date().date(), QDate(2024, 6, 2));
}

TEST_F(CalendarWindowTest, ALocaleChangeRetitlesAndRebuildsTheMonth) {
    launchOn(calendarFolder().teslaCam);
    calendar().previousTimePeriodButton()->click();
    ASSERT_EQ(title(), "May 2024");

    const testing::ScopedLocale french(QLocale(QLocale::French, QLocale::France));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    EXPECT_EQ(title(), "mai 2024");
    // Monday first now: the rebuilt grid starts on 29 April and its cells carry their counts.
    EXPECT_EQ(monthView().dayViews().front()->date().date(), QDate(2024, 4, 29));
    expectCounts({{QDate(2024, 5, 12), true, 6, 3}, {QDate(2024, 6, 2), false, 1, 0}});
}

} // namespace
} // namespace camdeck
