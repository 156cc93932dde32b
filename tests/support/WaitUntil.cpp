// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaitUntil.h"

#include <QTest>

namespace camdeck::testing {

// Leaves the waiting to QTest::qWaitFor, which processes events between checks of the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace camdeck::testing
