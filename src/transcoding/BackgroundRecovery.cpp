// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/BackgroundRecovery.h"

#include "transcoding/MainThread.h"

namespace camdeck {

// Runs the recovery of batches on a worker thread and passes the results back through the main
// thread. The worker touches no member: the running flag changes only in start and in the posted
// call. That call holds its own reference to the shared flag, so it can tell that the object is
// gone before using it.
BackgroundRecovery::BackgroundRecovery() : alive_(std::make_shared<bool>(true)) {}

// Cleared before the join, so a result posted while waiting finds it false and is dropped.
BackgroundRecovery::~BackgroundRecovery() {
    *alive_ = false;
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool BackgroundRecovery::start(const QString& folder, Done done) {
    if (running_) {
        return false;
    }
    QStringList journals = interruptedBatchJournals(folder);
    if (journals.isEmpty()) {
        return false;
    }
    if (worker_.joinable()) {
        worker_.join(); // the last one has ended: its `done` ran
    }
    running_ = true;
    worker_ = std::thread([this, journals = std::move(journals), done = std::move(done), alive = alive_] {
        std::vector<RecoveredBatch> recovered = recoverBatches(journals);
        postToMainThread([this, done, alive, recovered = std::move(recovered)]() mutable {
            if (!*alive) {
                return;
            }
            running_ = false;
            done(std::move(recovered));
        });
    });
    return true;
}

} // namespace camdeck
