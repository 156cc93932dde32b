// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a video's telemetry on a worker thread and hands the track to the thread the loader lives on
// (the GUI thread), so the window never waits for it. A new request replaces the one in progress;
// the worker never outlives the loader.

#include "library/TableRow.h"
#include "telemetry/VideoTelemetry.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

namespace camdeck::telemetry {

class TelemetryLoader : public QObject {
    Q_OBJECT
public:
    explicit TelemetryLoader(TelemetryCache& cache, QObject* parent = nullptr);
    ~TelemetryLoader() override;

    // Starts reading the row's telemetry; `loaded` follows with the request's number.
    int load(const TableRow& row);
    // Forgets the request in progress (nothing is reported for it).
    void cancel();

    const VideoTelemetryPtr& current() const { return current_; }

signals:
    // The track of the latest request (possibly without telemetry).
    void loaded(camdeck::telemetry::VideoTelemetryPtr telemetry, int request);

private:
    void stopWorker();

    TelemetryCache& cache_;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    int request_ = 0;
    VideoTelemetryPtr current_ = std::make_shared<const VideoTelemetry>();
};

} // namespace camdeck::telemetry
