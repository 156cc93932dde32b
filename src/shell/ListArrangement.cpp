// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ListArrangement.h"

#include "calendar/CalendarMonthlyView.h"
#include "calendar/CalendarView.h"
#include "calendar/UserCalendar.h"
#include "library/VideoListController.h"
#include "platform/Settings.h"
#include "shell/DayCounts.h"
#include "shell/ListChoices.h"
#include "shell/SegmentedControl.h"
#include "shell/ShellLog.h"
#include "shell/WindowPlaybackSession.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

namespace camdeck {

namespace {
qint64 storedSortBy() {
    return sortTagForWord(platform::Settings().sortBy());
}
qint64 storedSortOrder() {
    return sortTagForWord(platform::Settings().sortOrder());
}
} // namespace

ListArrangement::ListArrangement(VideoListController& list, ListControls controls,
                                 WindowPlaybackSession& playback, QObject* parent)
    : QObject(parent), list_(list), controls_(controls), playback_(playback) {
    Q_ASSERT(controls_.calendarView);
}

CalendarMonthlyView& ListArrangement::monthView() const {
    return *controls_.calendarView->monthView();
}

void ListArrangement::showSelectedDay() {
    const QDateTime selected = monthView().currentlySelectedDate();
    qCDebug(lcShell) << "showing the day of" << selected;
    // The day as the user's calendar has it, the same day the grid's cell shows: its first instant
    // and the next day's, so days of a daylight-saving change are 23 or 25 hours long.
    // The bounds go in as UTC instants, so comparing a row's local date with them converts only the row's.
    const DayInterval day = UserCalendar().dayInterval(selected);
    list_.setFilterPredicate(
        dayPredicate(day.start.toUTC(), day.end.toUTC(), platform::Settings().filterBy()));
    list_.setSortDescriptors({sortDescriptor()});
    updateSortMenu();
}

void ListArrangement::showAllVideos() {
    list_.setFilterPredicate(typePredicate(platform::Settings().filterBy()));
    list_.setSortDescriptors({sortDescriptor()});
    updateSortMenu();
}

SortDescriptor ListArrangement::sortDescriptor() const {
    return sortDescriptorFor(storedSortBy(), storedSortOrder());
}

void ListArrangement::updateSortMenu() {
    const SortMenuMarks marks = sortMenuMarks(storedSortBy(), storedSortOrder());
    if (controls_.sortMenu) {
        for (QAction* action : controls_.sortMenu->actions()) {
            const QVariant tag = action->data();
            if (!tag.isValid())
                continue;
            if (const auto it = marks.checked.find(tag.toInt()); it != marks.checked.end())
                action->setChecked(it->second);
        }
        controls_.sortMenu->setTitle(marks.title);
    }
    if (controls_.sortByPopUpButton)
        controls_.sortByPopUpButton->setText(marks.title);
}

void ListArrangement::applyFilterSegments() {
    const qint64 filterBy = platform::Settings().filterBy();
    auto* control = controls_.filterSegmentedControl;
    const int bits[] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        if (filterBy & bits[i])
            control->selectSegmentWithTag(i);
        else
            control->setSelected(false, i);
    }
}

// The list area keeps its sizes in its layout: the calendar's place (218 high) is shown or hidden, so
// the list is that much shorter in day mode, as the two modes' constants (236 and 18) differ.
void ListArrangement::showCalendarPane() {
    controls_.calendarView->show();
    monthView().reloadMonth();
    showSelectedDay();
}

void ListArrangement::showListPane() {
    controls_.calendarView->hide();
    showAllVideos();
}

void ListArrangement::selectLatestDay() {
    const auto& arranged = list_.arrangedObjects();
    QDateTime latest = QDateTime::currentDateTime();
    const auto newest = std::ranges::max_element(
        arranged, {}, [](const TableRowPtr& row) { return row->date.toMSecsSinceEpoch(); });
    if (newest != arranged.end())
        latest = (*newest)->date;
    monthView().setStartDate(latest);
    monthView().setCurrentlySelectedDate(latest);
}

void ListArrangement::computeDayCounts() {
    const QDateTime startDate = controls_.calendarView->startDate();
    if (!startDate.isValid())
        return;
    const UserCalendar calendar;
    const DayInterval span = dayCountInterval(calendar, startDate);
    // Every row counts, not only the shown day's: the type filter applies, the day filter does not. This
    // is the day predicate over the span, with each row's date converted to an instant once: every
    // local-time conversion asks the C library about the zone, and there are rows by the thousand.
    const qint64 from = span.start.toMSecsSinceEpoch();
    const qint64 to = span.end.toMSecsSinceEpoch();
    const std::optional<ListPredicate> shownType = typePredicate(platform::Settings().filterBy());
    std::vector<TableRowPtr> counted;
    for (const TableRowPtr& row : list_.content()) {
        const qint64 instant = row->date.isValid() ? row->date.toMSecsSinceEpoch() : to;
        if (instant >= from && instant < to && (!shownType || shownType->evaluate(*row)))
            counted.push_back(row);
    }
    qCDebug(lcShell) << "counting" << counted.size() << "videos by day";
    monthView().setDateCountData(countVideosByDay(calendar, counted));
}

void ListArrangement::reloadCurrentRow() {
    const auto selected = list_.selectedObjects();
    playback_.currentRow = selected.empty() ? nullptr : selected.front();
    if (setListDelegateAttached)
        setListDelegateAttached(true);
    if (playback_.currentRow)
        playback_.changePlayingVideo(Camera::all, false);
}

void ListArrangement::changeShowSelection() {
    if (controls_.showSegmentedControl->isSelectedForSegment(0)) {
        if (!playback_.currentRow) {
            selectLatestDay();
        } else {
            if (setListDelegateAttached)
                setListDelegateAttached(false);
            monthView().goToDate(playback_.currentRow->date);
            reloadCurrentRow();
        }
        showCalendarPane();
        platform::Settings().setValue(platform::Setting::showVideos, showCalendarDay);
    } else {
        if (!playback_.currentRow) {
            showListPane();
        } else {
            if (setListDelegateAttached)
                setListDelegateAttached(false);
            showListPane();
            reloadCurrentRow();
        }
        platform::Settings().setValue(platform::Setting::showVideos, showAllVideosMode);
    }
}

void ListArrangement::changeDisplayedVideos() {
    const auto* control = controls_.filterSegmentedControl;
    const qint64 filterBy = filterByFromSegments(
        control->isSelectedForSegment(0), control->isSelectedForSegment(1), control->isSelectedForSegment(2));
    platform::Settings().setValue(platform::Setting::filterBy, filterBy);
    if (platform::Settings().showVideos() == showCalendarDay) {
        computeDayCounts();
        monthView().reloadMonth();
        showSelectedDay();
    } else {
        showAllVideos();
    }
    if (list_.selectedObjects().empty())
        playback_.unloadVideo();
}

void ListArrangement::sortPopUpMenuItemSelected(int tag) {
    if (tag == sortTag::date || tag == sortTag::location || tag == sortTag::type)
        platform::Settings().setValue(platform::Setting::sortBy, sortWordForTag(tag));
    else if (tag == sortTag::ascending || tag == sortTag::descending)
        platform::Settings().setValue(platform::Setting::sortOrder, sortWordForTag(tag));
    if (platform::Settings().showVideos() == showCalendarDay)
        showSelectedDay();
    else
        showAllVideos();
}

} // namespace camdeck
