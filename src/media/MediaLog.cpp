// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MediaLog.h"

#include <chrono>
#include <ctime>

namespace camdeck::media {

// Defines the media log categories, which let warnings and worse through by default, and formats a
// clock reading for log lines.
Q_LOGGING_CATEGORY(lcMedia, "camdeck.media", QtWarningMsg)
Q_LOGGING_CATEGORY(lcExport, "camdeck.media.export", QtWarningMsg)

QString clockReading() {
    using namespace std::chrono;
    const auto wall = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    // Processor time adds up over all threads, so it can advance faster than the steady clock. 2 s
    // and 345678901 ns give 2345.
    const long long cpuMs = static_cast<long long>(cpu.tv_sec) * 1000 + cpu.tv_nsec / 1000000;
    return QStringLiteral("at %1 ms, %2 CPU-ms").arg(static_cast<long long>(wall)).arg(cpuMs);
}

} // namespace camdeck::media
