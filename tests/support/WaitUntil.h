// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way a test waits: until a condition holds, with the event loop running meanwhile (so the
// queued signals and timers of the code under test go on), within a generous limit. Tests wait for
// conditions, never for a duration.

#include <functional>

namespace camdeck::testing {

// False when `condition` still does not hold after `timeoutMs`.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

} // namespace camdeck::testing
