// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The counting semaphore of a re-encoding batch: the submitter takes a slot before it makes each job and
// every job gives its slot back once when it ends, so at most `slotCount` jobs run at once. A cancelled
// batch's semaphore lets every waiter go at once, so no submitter is left waiting for a slot that a
// cancelled job will never free.

#include <condition_variable>
#include <mutex>

namespace camdeck {

inline constexpr int transcodeSlots = 3;

class BatchSemaphore {
public:
    explicit BatchSemaphore(int slotCount = transcodeSlots) : available_(slotCount) {}

    // Takes a slot; false (without a slot) once the batch is cancelled.
    bool wait();
    // Gives a slot back; true when that woke a waiting submitter.
    bool signal();
    void cancel();

    int available() const;
    int waiting() const; // threads blocked in wait()

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int available_;
    int waiting_ = 0;
    bool cancelled_ = false;
};

} // namespace camdeck
