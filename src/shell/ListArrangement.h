// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The show selector, the filter selector and the sort menu: turning the user's choices into the list's
// filter and sort, remembering them, keeping the sort menu's marks in step and laying out the list
// area for the two show modes.

#include "library/ListFilter.h"
#include "library/ListSort.h"

#include <QObject>
#include <QString>

class QMenu;
class QToolButton;

namespace camdeck {

class CalendarMonthlyView;
class CalendarView;
class WindowPlaybackSession;
class SegmentedControl;
class VideoListController;
class VideoListProxy;
class VideoListView;

struct ListControls {
    SegmentedControl* showSegmentedControl = nullptr;
    SegmentedControl* filterSegmentedControl = nullptr;
    QToolButton* sortByPopUpButton = nullptr;
    QMenu* sortMenu = nullptr;            // the pop-up button's items, their values in data()
    CalendarView* calendarView = nullptr; // required: its month view holds the shown month and day
    VideoListView* listView = nullptr;    // required: over the proxy, holding the selection
};

class ListArrangement : public QObject {
    Q_OBJECT
public:
    ListArrangement(VideoListController& list, ListControls controls, WindowPlaybackSession& playback,
                    QObject* parent = nullptr);

    // A folder's videos were just listed: its newest day in day mode, else all of them.
    void showLoadedFolder();
    void showSelectedDay();
    void showAllVideos();
    ListSort listSort() const;
    void updateSortMenu();
    void applyFilterSegments();
    void showCalendarPane();
    void showListPane();
    // Shows the day of the newest video the filter accepts (of any day), or today.
    void selectLatestDay(const ListFilter& among = {});
    // Fills the month view's dateCountData for the days its grid shows, under the type filter.
    void computeDayCounts();

    // Actions of the controls.
    void changeShowSelection();
    void changeDisplayedVideos();
    // A sort menu item was chosen: `word` is its data(), a sort key's or a direction's word.
    void sortChosen(const QString& word);

private:
    static QString sortTitle(SortKey key);
    void reloadCurrentRow();
    CalendarMonthlyView& monthView() const;
    VideoListProxy& shown() const;

    VideoListController& list_;
    ListControls controls_;
    WindowPlaybackSession& playback_;
};

} // namespace camdeck
