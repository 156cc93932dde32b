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
#include "shell/VideoListProxy.h"
#include "shell/VideoListView.h"
#include "shell/WindowPlaybackSession.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace camdeck {

// Turns the show, filter and sort controls into the filter and sort of the list's proxy, with the
// stored settings as the state they share. showSelectedDay and showAllVideos read the type filter
// and the sort back from the settings, so a handler that changes one of these stores it before
// calling them. In day mode the month view holds the selected day, which must be set before
// showSelectedDay reads it. The playback session's current row follows the list's selection when
// the show mode changes.
ListArrangement::ListArrangement(VideoListController& list, ListControls controls,
                                 WindowPlaybackSession& playback, QObject* parent)
    : QObject(parent), list_(list), controls_(controls), playback_(playback) {
    Q_ASSERT(controls_.calendarView && controls_.listView && controls_.listView->videoModel());
    // A segment that is on shows its clips: the tool tips say so, as the check marks do.
    if (controls_.filterSegmentedControl)
        controls_.filterSegmentedControl->setToolTips(
            {tr("Show Sentry clips"), tr("Show Saved clips"), tr("Show Recent clips")});
}

VideoListProxy& ListArrangement::shown() const {
    return *controls_.listView->videoModel();
}

CalendarMonthlyView& ListArrangement::monthView() const {
    return *controls_.calendarView->monthView();
}

void ListArrangement::showLoadedFolder() {
    if (controls_.showSegmentedControl->isSelectedForSegment(0)) {
        // The day is picked first because showSelectedDay reads it from the month view. The counts
        // are handed over before the month is reloaded.
        selectLatestDay();
        showSelectedDay();
        computeDayCounts();
        monthView().reloadMonth();
    } else {
        showAllVideos();
    }
}

void ListArrangement::showSelectedDay() {
    const QDateTime selected = monthView().currentlySelectedDate();
    qCDebug(lcShell) << "showing the day of" << selected;
    // The day as the user's calendar has it, the same day the grid's cell shows: its first instant
    // and the next day's, so days of a daylight-saving change are 23 or 25 hours long.
    const DayInterval day = UserCalendar().dayInterval(selected);
    // The bounds go to the filter in UTC: for a user two hours ahead of UTC, 5 June runs from
    // 22:00 on 4 June to 22:00 on 5 June.
    shown().setFilter(dayFilter({day.start.toUTC(), day.end.toUTC()}, platform::Settings().filterBy()));
    shown().setListSort(listSort());
    updateSortMenu();
}

void ListArrangement::showAllVideos() {
    shown().setFilter(typeFilter(platform::Settings().filterBy()));
    shown().setListSort(listSort());
    updateSortMenu();
}

ListSort ListArrangement::listSort() const {
    const platform::Settings settings;
    return listSortFor(settings.sortBy(), settings.sortOrder());
}

QString ListArrangement::sortTitle(SortKey key) {
    switch (key) {
    case SortKey::location:
        return tr("Sort by Location");
    case SortKey::type:
        return tr("Sort by Type");
    case SortKey::date:
        // Leaves the switch for the last return, so a value outside the enumerators gets the date
        // title too.
        break;
    }
    return tr("Sort by Date");
}

void ListArrangement::updateSortMenu() {
    const ListSort sort = listSort();
    const QString key = sortKeyWord(sort.key), order = sortOrderWord(sort.order);
    if (controls_.sortMenu) {
        // Keys and directions share one menu, so two items can be checked at once: sorted by date,
        // newest first, these are the ones carrying "date" and "descending". Items without a word,
        // such as separators, are left alone.
        for (QAction* action : controls_.sortMenu->actions())
            if (const QString word = action->data().toString(); !word.isEmpty())
                action->setChecked(word == key || word == order);
        controls_.sortMenu->setTitle(sortTitle(sort.key));
    }
    if (controls_.sortByPopUpButton)
        controls_.sortByPopUpButton->setText(sortTitle(sort.key));
}

void ListArrangement::applyFilterSegments() {
    const qint64 filterBy = platform::Settings().filterBy();
    auto* control = controls_.filterSegmentedControl;
    // Segment i goes with the bit at index i: a stored 5 is 1 + 4, so it selects segments 0 and 2
    // and clears segment 1.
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

void ListArrangement::selectLatestDay(const ListFilter& among) {
    QDateTime latest;
    // The first dated row that is accepted is taken because latest starts invalid; after that only
    // a newer one replaces it. When no row qualifies, latest stays invalid and the current time is
    // used below.
    for (const TableRowPtr& row : list_.content())
        if (row->date.isValid() && among.accepts(*row) && (!latest.isValid() || row->date > latest))
            latest = row->date;
    if (!latest.isValid())
        latest = QDateTime::currentDateTime();
    monthView().setStartDate(latest);
    monthView().setCurrentlySelectedDate(latest);
}

void ListArrangement::computeDayCounts() {
    const QDateTime startDate = controls_.calendarView->startDate();
    // Without a start date there is no span to count over, and the month view keeps the counts it
    // has.
    if (!startDate.isValid())
        return;
    const UserCalendar calendar;
    const DayInterval span = dayCountInterval(calendar, startDate);
    // Every row counts, not only the shown day's: the type filter applies, the day filter does not.
    const ListFilter counting = dayFilter({span.start, span.end}, platform::Settings().filterBy());
    std::vector<TableRowPtr> counted;
    for (const TableRowPtr& row : list_.content())
        if (counting.accepts(*row))
            counted.push_back(row);
    qCDebug(lcShell) << "counting" << counted.size() << "videos by day";
    monthView().setDateCountData(countVideosByDay(calendar, counted));
}

void ListArrangement::reloadCurrentRow() {
    const auto selected = controls_.listView->selectedRows();
    // With several rows selected the first one counts. With none, currentRow becomes null and
    // playback is not told to change, so callers must not use currentRow afterwards without
    // testing it.
    playback_.currentRow = selected.empty() ? nullptr : selected.front();
    if (playback_.currentRow)
        playback_.changePlayingVideo(Camera::all, false);
}

void ListArrangement::changeShowSelection() {
    if (controls_.showSegmentedControl->isSelectedForSegment(0)) {
        if (!playback_.currentRow) {
            // The type filter is passed along so that the day opened is one with a video the list
            // will show, if there is any.
            selectLatestDay(typeFilter(platform::Settings().filterBy()));
        } else {
            // The date has to be read before reloadCurrentRow, which sets currentRow to null when
            // nothing is selected.
            monthView().goToDate(playback_.currentRow->date);
            reloadCurrentRow();
        }
        showCalendarPane();
        platform::Settings().setValue(platform::Setting::showVideos, showCalendarDay);
    } else {
        // The list is refiltered before the row is reloaded, so currentRow comes from the
        // selection as it stands among all videos. The day branch above reloads the row before the
        // day filter is set.
        showListPane();
        if (playback_.currentRow)
            reloadCurrentRow();
        platform::Settings().setValue(platform::Setting::showVideos, showAllVideosMode);
    }
}

void ListArrangement::changeDisplayedVideos() {
    const auto* control = controls_.filterSegmentedControl;
    const qint64 filterBy = filterByFromSegments(
        control->isSelectedForSegment(0), control->isSelectedForSegment(1), control->isSelectedForSegment(2));
    // Stored first, since the counting and showing below read the filter from the settings and not
    // from the segments. Sentry and Recent on, Saved off, is stored as 5.
    platform::Settings().setValue(platform::Setting::filterBy, filterBy);
    if (platform::Settings().showVideos() == showCalendarDay) {
        computeDayCounts();
        monthView().reloadMonth();
        showSelectedDay();
    } else {
        showAllVideos();
    }
    // When no row is selected under the new filter, the video is unloaded too.
    if (controls_.listView->selectedRows().empty())
        playback_.unloadVideo();
}

void ListArrangement::sortChosen(const QString& word) {
    // The key words and direction words do not overlap, so the word alone tells which setting to
    // write. A word of neither kind stores nothing, and the list is only refreshed.
    if (sortKeyOfWord(word))
        platform::Settings().setValue(platform::Setting::sortBy, word);
    else if (sortOrderOfWord(word))
        platform::Settings().setValue(platform::Setting::sortOrder, word);
    if (platform::Settings().showVideos() == showCalendarDay)
        showSelectedDay();
    else
        showAllVideos();
}

} // namespace camdeck
