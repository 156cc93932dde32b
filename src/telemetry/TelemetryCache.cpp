// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/TelemetryCache.h"

#include <QFileInfo>

namespace camdeck::telemetry {

// Serves parsed telemetry by path while the file's size and modification time still match, and
// evicts the least recently used entry when full. A miss reads the file between two locked
// sections, so threads may read the same path at once and the last to finish is kept. `entries_`
// and `ages_` hold the same paths and must change together under `mutex_`.
FileTelemetryPtr TelemetryCache::telemetryOf(const QString& path) {
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : -1;
    const qint64 modified = info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
    {
        const std::lock_guard lock(mutex_);
        if (const auto it = entries_.find(path);
            it != entries_.end() && it->second.size == size && it->second.modified == modified) {
            // splice moves the list node without invalidating iterators, so the stored `age` stays
            // usable.
            ages_.splice(ages_.end(), ages_, it->second.age);
            return it->second.telemetry;
        }
    }
    auto telemetry = std::make_shared<const FileTelemetry>(readFileTelemetry(path.toStdString()));

    const std::lock_guard lock(mutex_);
    ++reads_;
    // The entry may be outdated or added by another thread during the read; its list node goes
    // first, while `it` can still reach it.
    if (const auto it = entries_.find(path); it != entries_.end()) {
        ages_.erase(it->second.age);
        entries_.erase(it);
    }
    while (!ages_.empty() && entries_.size() >= capacity_) {
        entries_.erase(ages_.front());
        ages_.pop_front();
    }
    // With capacity 0 nothing is stored, but the caller still gets the result.
    if (capacity_ > 0) {
        const auto age = ages_.insert(ages_.end(), path);
        entries_[path] = Entry{size, modified, telemetry, age};
    }
    return telemetry;
}

std::size_t TelemetryCache::size() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

std::size_t TelemetryCache::readCount() const {
    const std::lock_guard lock(mutex_);
    return reads_;
}

TelemetryCache& TelemetryCache::shared() {
    static TelemetryCache cache;
    return cache;
}

} // namespace camdeck::telemetry
