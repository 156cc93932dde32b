// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer's time zone as it is now (TZ, else /etc/localtime), for ICU's calendars and formatters.
// Safe to call from any thread.

#include <memory>
#include <unicode/timezone.h>

namespace camdeck {

// Asked afresh on every call, so a changed TZ is seen (ICU's default zone is read once and kept).
std::unique_ptr<icu::TimeZone> hostTimeZone();

} // namespace camdeck
