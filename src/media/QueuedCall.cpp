// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/QueuedCall.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>

namespace camdeck::media {

namespace {

// Recursive: the caller holds it while the queued call is built, and a moved-from hand-over destroyed
// then takes it again.
std::recursive_mutex& handOverMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// The task, taken over by the receiving thread (or by whichever thread destroys it) only after the
// caller has let go of the lock, that is after the queued call holding it was complete.
class HandOver {
public:
    explicit HandOver(std::function<void()> task) : task_(std::move(task)) {}
    HandOver(HandOver&& other) noexcept : task_(std::move(other.task_)) {}
    HandOver& operator=(HandOver&&) = delete;
    ~HandOver() {
        const std::lock_guard seen(handOverMutex());
        task_ = nullptr;
    }
    void operator()() {
        std::function<void()> task;
        {
            const std::lock_guard seen(handOverMutex());
            task = std::move(task_);
        }
        if (task) {
            task();
        }
    }

private:
    std::function<void()> task_;
};

} // namespace

void postQueued(QObject* receiver, std::function<void()> task) {
    if (receiver == nullptr) {
        return; // gone already: nothing to run the task on
    }
    const std::lock_guard queuing(handOverMutex());
    QMetaObject::invokeMethod(receiver, HandOver(std::move(task)), Qt::QueuedConnection);
}

} // namespace camdeck::media
