// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayerRig.h"

#include <QTest>
#include <gtest/gtest.h>

namespace camdeck::testing {

// With the default sizes the window is 1600 x 1100, the strip spans y 900 to 1000 and the controls
// start at y 1000, so the parts do not overlap at first.
PlayerRig::PlayerRig(QSize areaSize, int scrubberWidth) {
    window.resize(std::max(areaSize.width(), scrubberWidth), areaSize.height() + 200);
    enclosing = new PlayerBackgroundView(&window);
    enclosing->setGeometry(QRect(QPoint(0, 0), areaSize));
    backing = new VideoBackingView(enclosing);
    backing->setGeometry(enclosing->rect());
    for (const Camera camera : realCameras)
        views[camera] = new CameraView(cameraName(camera), enclosing);
    controls = new PlayerControls(&window);
    controls->setGeometry(0, areaSize.height() + 100, 600, 40);
    scrubber = new ScrubberView(&window);
    scrubber->setGeometry(0, areaSize.height(), scrubberWidth, 100);
    alwaysVisible = new QCheckBox(&window);
    // Built last, since it is handed the finished widgets.
    area = std::make_unique<PlayerArea>(
        session, PlayerAreaViews{enclosing, backing, views, controls, scrubber, alwaysVisible});
    window.show();
    // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

} // namespace camdeck::testing
