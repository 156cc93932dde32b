// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowStateKeeper.h"

#include "platform/Settings.h"
#include "shell/WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>

namespace camdeck {

namespace {

// Writes the window's frame, maximized flag, splitter sizes and column widths to the settings and
// puts them back in restore. Moves, resizes, state changes, splitter drags and column resizes end
// in scheduleSave, which restarts a single-shot timer, so a burst of changes gives one save after
// 400 ms of quiet. Closing the window or quitting saves at once. restoring_ keeps the changes
// restore itself makes from starting the timer.
constexpr int settleMSecs = 400;

QList<int> toInts(const QVariant& value) {
    QList<int> ints;
    for (const QVariant& item : value.toList()) {
        bool ok = false;
        const int number = item.toInt(&ok);
        // One entry that is not a number discards the whole list, so restore never applies half of
        // a damaged setting.
        if (!ok)
            return {};
        ints << number;
    }
    return ints;
}

QVariantList toList(const QList<int>& ints) {
    QVariantList list;
    for (int number : ints)
        list << number;
    return list;
}

QList<QRect> desktopScreens() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace

WindowStateKeeper::WindowStateKeeper(QMainWindow* window, QSplitter* splitter, QHeaderView* columns,
                                     QObject* parent)
    : QObject(parent), availableScreens(desktopScreens), window_(window), windowObject_(window),
      splitter_(splitter), columns_(columns) {
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(settleMSecs);
    connect(&saveTimer_, &QTimer::timeout, this, &WindowStateKeeper::save);
    // Until a saved geometry says otherwise, the first window fits the screen it opens on.
    if (const QScreen* screen = window->screen())
        window->resize(
            firstWindowSize(window->size(), window->minimumSizeHint(), screen->availableGeometry()));
    window->installEventFilter(this);
    connect(splitter, &QSplitter::splitterMoved, this, &WindowStateKeeper::scheduleSave);
    connect(columns, &QHeaderView::sectionResized, this, &WindowStateKeeper::scheduleSave);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowStateKeeper::save);
    // A wider window widens the player; the list keeps the width the user gave it.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
}

void WindowStateKeeper::restore() {
    // The setters below raise the same events and signals as the user's own changes; with the flag
    // set, scheduleSave ignores them.
    restoring_ = true;
    const platform::Settings store;
    QRect frame = store.value(platform::Setting::windowFrame).toRect();
    if (frame.isValid()) {
        // Placed at the size it will have: never below what its contents need.
        frame.setSize(frame.size().expandedTo(window_->minimumSizeHint()));
        window_->setGeometry(keepOnScreen(frame, availableScreens()));
    }
    // Maximized after the frame is set, so un-maximizing goes back to the saved frame.
    if (store.value(platform::Setting::windowMaximized).toBool())
        window_->setWindowState(window_->windowState() | Qt::WindowMaximized);

    // Used only with one size above zero per pane: for two panes, 300 and 900 are applied, while 0
    // and 1200, or 300 alone, are ignored.
    const QList<int> sizes = toInts(store.value(platform::Setting::splitterSizes));
    if (sizes.size() == splitter_->count() && std::ranges::all_of(sizes, [](int size) { return size > 0; }))
        splitter_->setSizes(sizes);

    // Only the columns the user can resize; the others have widths of their own.
    const QList<int> widths = toInts(store.value(platform::Setting::listColumnWidths));
    for (int column = 0; column < std::min(int(widths.size()), columns_->count()); ++column)
        if (columns_->sectionResizeMode(column) == QHeaderView::Interactive && widths[column] > 0)
            columns_->resizeSection(column, widths[column]);
    restoring_ = false;
    // Drops a save scheduled before the restore. Events Qt delivers after this point, such as at
    // the first show, can still schedule one.
    saveTimer_.stop();
}

void WindowStateKeeper::save() {
    saveTimer_.stop();
    // A QPointer turns null when its widget is destroyed. With one of them gone nothing is
    // written, and the last saved state stays whole.
    if (!window_ || !splitter_ || !columns_)
        return;
    platform::Settings store;
    // While the window fills the screen, geometry() is the screen's size; normalGeometry() is the
    // frame to return to.
    const bool maximized = window_->isMaximized() || window_->isFullScreen();
    store.setValue(platform::Setting::windowFrame,
                   maximized ? window_->normalGeometry() : window_->geometry());
    // Full screen alone is not stored as maximized, so such a window comes back at its normal
    // frame.
    store.setValue(platform::Setting::windowMaximized, window_->isMaximized());
    store.setValue(platform::Setting::splitterSizes, toList(splitter_->sizes()));
    QList<int> widths;
    for (int column = 0; column < columns_->count(); ++column)
        widths << columns_->sectionSize(column);
    store.setValue(platform::Setting::listColumnWidths, toList(widths));
}

void WindowStateKeeper::scheduleSave() {
    if (!restoring_)
        saveTimer_.start();
}

bool WindowStateKeeper::eventFilter(QObject* watched, QEvent* event) {
    // Compared as a plain object: the window may be half destroyed when its last events come.
    if (watched == windowObject_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            scheduleSave();
            break;
        case QEvent::Close:
            save();
            break;
        default:
            break;
        }
    }
    // The event is passed on, as returning true here would keep it from the window.
    return QObject::eventFilter(watched, event);
}

} // namespace camdeck
