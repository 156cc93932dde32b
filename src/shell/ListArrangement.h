// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The show selector, the filter selector and the sort menu: turning the user's choices into the list
// controller's filter and sort, remembering them, keeping the sort menu's marks in step and laying
// out the list area for the two show modes.

#include "library/ListPredicate.h"

#include <QObject>
#include <functional>

class QMenu;
class QToolButton;

namespace camdeck {

class CalendarMonthlyView;
class CalendarView;
class WindowPlaybackSession;
class SegmentedControl;
class VideoListController;

struct ListControls {
    SegmentedControl* showSegmentedControl = nullptr;
    SegmentedControl* filterSegmentedControl = nullptr;
    QToolButton* sortByPopUpButton = nullptr;
    QMenu* sortMenu = nullptr;            // the pop-up button's items, their values in data()
    CalendarView* calendarView = nullptr; // required: its month view holds the shown month and day
};

class ListArrangement : public QObject {
    Q_OBJECT
public:
    ListArrangement(VideoListController& list, ListControls controls, WindowPlaybackSession& playback,
                    QObject* parent = nullptr);

    // Attaches or detaches the list's selection handling, and reads the list's first selected row.
    std::function<void(bool attached)> setListDelegateAttached;

    void showSelectedDay();
    void showAllVideos();
    SortDescriptor sortDescriptor() const;
    void updateSortMenu();
    void applyFilterSegments();
    void showCalendarPane();
    void showListPane();
    void selectLatestDay();
    // Fills the month view's dateCountData for the days its grid shows, under the type filter.
    void computeDayCounts();

    // Actions of the controls.
    void changeShowSelection();
    void changeDisplayedVideos();
    void sortPopUpMenuItemSelected(int tag);

private:
    void reloadCurrentRow();
    CalendarMonthlyView& monthView() const;

    VideoListController& list_;
    ListControls controls_;
    WindowPlaybackSession& playback_;
};

} // namespace camdeck
