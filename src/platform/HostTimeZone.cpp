// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HostTimeZone.h"

#include <mutex>

namespace camdeck {

std::unique_ptr<icu::TimeZone> hostTimeZone() {
    // ICU's detection writes static buffers of its own without a lock, and calendars and formatters
    // are made on several threads at once (the window's calendar, a scan, telemetry loading), so one
    // detection runs at a time. ICU also detects once by itself, when it first sets up its default
    // zone (every new formatter asks for it); that is done here first, under this lock, so it never
    // runs beside one of ours.
    static std::mutex detecting;
    const std::lock_guard lock(detecting);
    static const bool defaultZoneSet = (delete icu::TimeZone::createDefault(), true);
    (void)defaultZoneSet;
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
}

} // namespace camdeck
