// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/BatchSemaphore.h"

namespace camdeck {

bool BatchSemaphore::wait() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.wait(lock, [this] { return cancelled_ || available_ > 0; });
    --waiting_;
    // Cancellation wins even over a free slot and leaves available_ as it was, so a false return
    // must not be followed by signal().
    if (cancelled_) {
        return false;
    }
    --available_;
    return true;
}

bool BatchSemaphore::signal() {
    bool woke = false;
    {
        std::lock_guard lock(mutex_);
        ++available_;
        // A waiter stays counted until it reacquires the mutex, so two quick signals can both
        // report true for one waiter.
        woke = waiting_ > 0;
    }
    changed_.notify_one();
    return woke;
}

void BatchSemaphore::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    changed_.notify_all();
}

int BatchSemaphore::available() const {
    std::lock_guard lock(mutex_);
    return available_;
}

int BatchSemaphore::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

} // namespace camdeck
