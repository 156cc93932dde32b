// SPDX-License-Identifier: GPL-3.0-or-later
#include "telemetry/TelemetryLoader.h"

#include "media/QueuedCall.h"
#include "telemetry/TelemetryCache.h"

namespace camdeck::telemetry {

// Builds a video's track on a worker thread and delivers it on the loader's own thread. Both
// load() and cancel() join the previous worker and then raise `request_`, so at most one worker
// runs and a result still queued under an older number is dropped. `request_` and `current_` are
// used on the loader's thread only; the worker works with its own copies, the cancel flag and the
// cache, which must outlive the loader.
TelemetryLoader::TelemetryLoader(TelemetryCache& cache, QObject* parent) : QObject(parent), cache_(cache) {
    // Lets `loaded` carry the pointer through queued connections.
    qRegisterMetaType<camdeck::telemetry::VideoTelemetryPtr>();
}

TelemetryLoader::~TelemetryLoader() {
    stopWorker();
}

void TelemetryLoader::stopWorker() {
    // The flag is set before the join, which would otherwise wait for the whole read.
    if (cancelled_)
        cancelled_->store(true);
    if (worker_.joinable())
        worker_.join();
    cancelled_.reset();
}

void TelemetryLoader::cancel() {
    stopWorker();
    // A result posted before the join can no longer be stopped by the flag; the new number makes
    // it stale.
    ++request_;
    current_ = std::make_shared<const VideoTelemetry>();
}

int TelemetryLoader::load(const TableRow& row) {
    stopWorker();
    const int request = ++request_;
    current_ = std::make_shared<const VideoTelemetry>();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    cancelled_ = cancelled;
    // The row is copied because the caller's reference may be gone while the thread runs.
    worker_ = std::thread(
        [this, cancelled, request, folder = minuteFolder(row), rowCopy = std::make_shared<TableRow>(row)] {
            VideoTelemetryPtr track = std::make_shared<const VideoTelemetry>();
            if (const auto list = minuteList(*rowCopy)) {
                const auto minutes = telemetryMinutes(folder, *list);
                track = std::make_shared<const VideoTelemetry>(
                    buildVideoTelemetry(minutes, cache_, std::nullopt, [&] { return cancelled->load(); }));
            }
            if (cancelled->load())
                return;
            // The loader outlives this thread (its destructor joins it), so `this` is safe here.
            media::postQueued(this, [this, track, request] {
                if (request != request_)
                    return;
                current_ = track;
                emit loaded(track, request);
            });
        });
    return request;
}

} // namespace camdeck::telemetry
