#include "shell/ListArrangement.h"

#include "library/Diagnostics.h"
#include "library/VideoListController.h"
#include "shell/DaySelection.h"
#include "shell/ListChoices.h"
#include "shell/PlaybackSession.h"
#include "shell/SegmentedControl.h"
#include "shell/Settings.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

namespace camdeck {

ListArrangement::ListArrangement(VideoListController& list, ListControls controls, DaySelection& days,
                                 PlaybackSession& playback, QObject* parent)
    : QObject(parent), list_(list), controls_(controls), days_(days), playback_(playback) {}

void ListArrangement::showSelectedDay() {
    const QDateTime selected = days_.currentlySelectedDate();
    printDiagnostic(QStringLiteral("selected date = ") + selected.toString(Qt::ISODate));
    // The day as the user's calendar has it: its first instant and the next day's, so days of a
    // daylight-saving change are 23 or 25 hours long.
    const QDate day = selected.toLocalTime().date();
    list_.setFilterPredicate(
        dayPredicate(day.startOfDay(), day.addDays(1).startOfDay(), settings::filterBy()));
    list_.setSortDescriptors({sortDescriptor()});
    updateSortMenu();
}

void ListArrangement::showAllVideos() {
    list_.setFilterPredicate(typePredicate(settings::filterBy()));
    list_.setSortDescriptors({sortDescriptor()});
    updateSortMenu();
}

SortDescriptor ListArrangement::sortDescriptor() const {
    const SortDescriptor descriptor = sortDescriptorFor(settings::eventSortBy(), settings::eventSortOrder());
    printDiagnostic(QStringLiteral("returning descriptor ") + descriptor.description());
    return descriptor;
}

void ListArrangement::updateSortMenu() {
    const SortMenuMarks marks = sortMenuMarks(settings::eventSortBy(), settings::eventSortOrder());
    if (controls_.sortMenu) {
        for (QAction* action : controls_.sortMenu->actions()) {
            const QVariant tag = action->property("tag");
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
    const qint64 filterBy = settings::filterBy();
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
    if (controls_.calendarView)
        controls_.calendarView->show();
    days_.reloadMonth();
    showSelectedDay();
}

void ListArrangement::showListPane() {
    if (controls_.calendarView)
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
    days_.setStartDate(latest);
    days_.setCurrentlySelectedDate(latest);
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
            days_.setStartDate(playback_.currentRow->date);
            days_.setCurrentlySelectedDate(playback_.currentRow->date);
            reloadCurrentRow();
        }
        showCalendarPane();
        settings::setValue(QStringLiteral("ShowVideos"), showCalendarDay);
    } else {
        if (!playback_.currentRow) {
            showListPane();
        } else {
            if (setListDelegateAttached)
                setListDelegateAttached(false);
            showListPane();
            reloadCurrentRow();
        }
        settings::setValue(QStringLiteral("ShowVideos"), showAllVideosMode);
    }
}

void ListArrangement::changeDisplayedVideos() {
    const auto* control = controls_.filterSegmentedControl;
    const qint64 filterBy = filterByFromSegments(
        control->isSelectedForSegment(0), control->isSelectedForSegment(1), control->isSelectedForSegment(2));
    settings::setValue(QStringLiteral("FilterBy"), filterBy);
    if (settings::showVideos() == showCalendarDay) {
        if (computeDayCounts)
            computeDayCounts();
        days_.reloadMonth();
        showSelectedDay();
    } else {
        showAllVideos();
    }
    if (list_.selectedObjects().empty())
        playback_.unloadVideo();
}

void ListArrangement::sortPopUpMenuItemSelected(int tag) {
    if (tag == sortTag::date || tag == sortTag::location || tag == sortTag::type)
        settings::setValue(QStringLiteral("EventSortBy"), tag);
    else if (tag == sortTag::ascending || tag == sortTag::descending)
        settings::setValue(QStringLiteral("EventSortOrder"), tag);
    if (settings::showVideos() == showCalendarDay)
        showSelectedDay();
    else
        showAllVideos();
}

} // namespace camdeck
