// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowPlacement.h"

#include <algorithm>

namespace camdeck {

namespace {

// How much of the window's top edge must lie on one screen for the user to take hold of it.
constexpr int grabHeight = 24;
constexpr int grabWidth = 100;

bool canBeGrabbed(const QRect& window, const QList<QRect>& screens) {
    const QRect strip(window.left(), window.top(), window.width(), std::min(grabHeight, window.height()));
    return std::ranges::any_of(screens, [&](const QRect& screen) {
        const QRect shown = strip & screen;
        return shown.height() == strip.height() && shown.width() >= std::min(grabWidth, strip.width());
    });
}

// Left for the title bar and borders a window manager adds around the window's own size.
constexpr QSize frameAllowance(16, 48);

qint64 area(const QRect& rect) {
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

} // namespace

QRect keepOnScreen(const QRect& saved, const QList<QRect>& screens) {
    if (screens.isEmpty() || saved.isEmpty() || canBeGrabbed(saved, screens))
        return saved;
    const QRect target =
        *std::ranges::max_element(screens, {}, [&](const QRect& screen) { return area(saved & screen); });
    const QSize size = saved.size().boundedTo(target.size());
    const int x = std::clamp(saved.x(), target.left(), target.left() + target.width() - size.width());
    const int y = std::clamp(saved.y(), target.top(), target.top() + target.height() - size.height());
    return {QPoint(x, y), size};
}

QSize firstWindowSize(QSize designed, QSize smallest, const QRect& screen) {
    if (screen.isEmpty())
        return designed;
    const QSize room = (screen.size() - frameAllowance).expandedTo(QSize(1, 1));
    return designed.boundedTo(room).expandedTo(smallest.boundedTo(room));
}

} // namespace camdeck
