#pragma once
// The show selector, the filter selector and the sort menu: turning the user's choices into the list
// controller's filter and sort, remembering them, keeping the sort menu's marks in step and laying
// out the list area for the two show modes.

#include "library/ListPredicate.h"

#include <QObject>
#include <functional>

class QMenu;
class QToolButton;
class QWidget;

namespace camdeck {

class DaySelection;
class PlaybackSession;
class SegmentedControl;
class VideoListController;

struct ListControls {
    SegmentedControl* showSegmentedControl = nullptr;
    SegmentedControl* filterSegmentedControl = nullptr;
    QToolButton* sortByPopUpButton = nullptr;
    QMenu* sortMenu = nullptr; // the pop-up button's items, tagged 3000-3011
    QWidget* calendarView = nullptr;
};

class ListArrangement : public QObject {
    Q_OBJECT
public:
    ListArrangement(VideoListController& list, ListControls controls, DaySelection& days,
                    PlaybackSession& playback, QObject* parent = nullptr);

    // The per-day counts of the calendar; the calendar's own work fills them in.
    std::function<void()> computeDayCounts;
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

    // Actions of the controls.
    void changeShowSelection();
    void changeDisplayedVideos();
    void sortPopUpMenuItemSelected(int tag);

private:
    void reloadCurrentRow();

    VideoListController& list_;
    ListControls controls_;
    DaySelection& days_;
    PlaybackSession& playback_;
};

} // namespace camdeck
