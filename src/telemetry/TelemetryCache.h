// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Telemetry read once per camera file: a file is read again only when its size or modification time
// changed. Safe to use from several threads; a bounded number of files is kept.

#include "telemetry/FileTelemetry.h"

#include <QString>
#include <list>
#include <map>
#include <mutex>

namespace camdeck::telemetry {

class TelemetryCache {
public:
    explicit TelemetryCache(std::size_t capacity = 256) : capacity_(capacity) {}

    // The file's telemetry, read now if it is not cached (the lock is not held while reading).
    FileTelemetryPtr telemetryOf(const QString& path);

    std::size_t size() const;
    // Files read from disk so far (hits not counted).
    std::size_t readCount() const;

    // The cache the window and the command line share.
    static TelemetryCache& shared();

private:
    struct Entry {
        qint64 size = -1;
        qint64 modified = 0;
        FileTelemetryPtr telemetry;
        std::list<QString>::iterator age;
    };

    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::map<QString, Entry> entries_;
    std::list<QString> ages_; // least recently used first
    std::size_t reads_ = 0;
};

} // namespace camdeck::telemetry
