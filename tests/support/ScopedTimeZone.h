// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TZ set for one scope, then put back as it was (unset when it was unset).

#include <QByteArray>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace camdeck::testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            previous_ = QByteArray(old);
        set(zone);
    }
    ~ScopedTimeZone() { set(previous_ ? previous_->constData() : nullptr); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    static void set(const char* zone) {
        if (zone)
            setenv("TZ", zone, 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<QByteArray> previous_;
};

} // namespace camdeck::testing
