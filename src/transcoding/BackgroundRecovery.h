// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's recovery of interrupted batches: found on the calling thread (a walk of the folders, as
// the scan's), recovered on a worker thread of its own, so that a slow drive or many batches never
// stall the interface; what was done is handed back on the main thread.

#include "transcoding/BatchJournal.h"

#include <QString>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace camdeck {

class BackgroundRecovery {
public:
    using Done = std::function<void(std::vector<RecoveredBatch> recovered)>;

    BackgroundRecovery();
    // Waits for a recovery under way to end; its `done` is then never called.
    ~BackgroundRecovery();
    BackgroundRecovery(const BackgroundRecovery&) = delete;
    BackgroundRecovery& operator=(const BackgroundRecovery&) = delete;

    // Recovers every interrupted batch under `folder` (as recoverInterruptedBatches does) on the worker
    // and then calls `done` on the main thread. False, without calling `done`, when there is nothing to
    // recover or a recovery is under way.
    bool start(const QString& folder, Done done);
    // Between a start that returned true and the call of its `done`.
    bool isRunning() const { return running_; }

private:
    std::thread worker_;
    bool running_ = false;
    std::shared_ptr<bool> alive_; // main thread only: false once this object is gone
};

} // namespace camdeck
