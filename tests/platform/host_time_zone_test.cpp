// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopedTimeZone.h"
#include "platform/HostTimeZone.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace camdeck {
namespace {

std::string zoneID(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    std::string text;
    zone.getID(id).toUTF8String(text);
    return text;
}

// Calendars and formatters are made on several threads at once (the window's calendar beside a scan
// and a telemetry load); each one gets the zone in force at that moment.
TEST(HostTimeZone, IsTheZoneInForceNowOnEveryThread) {
    for (const char* name : {"Asia/Tokyo", "America/New_York", "Europe/Berlin"}) {
        SCOPED_TRACE(name);
        const testing::ScopedTimeZone zone(name);
        std::vector<std::string> seen(4);
        std::vector<std::thread> threads;
        for (std::string& id : seen) {
            threads.emplace_back([&id] { id = zoneID(*hostTimeZone()); });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (const std::string& id : seen) {
            EXPECT_EQ(id, name);
        }
    }
}

} // namespace
} // namespace camdeck
