// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/SerialQueue.h"

#include <future>

namespace camdeck {

SerialQueue::SerialQueue(std::string label)
    : label_(std::move(label)), state_(std::make_shared<State>()), worker_(run, state_) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    if (worker_.get_id() == std::this_thread::get_id()) {
        worker_.detach(); // run() keeps the state alive and ends after this task
    } else {
        worker_.join();
    }
}

void SerialQueue::async(std::function<void()> task) {
    // Once the task is queued it may run, and drop the last owner of this queue, before this returns:
    // from then on only the shared state is touched.
    const std::shared_ptr<State> state = state_;
    {
        std::lock_guard lock(state->mutex);
        state->tasks.push_back(std::move(task));
    }
    state->changed.notify_one();
}

void SerialQueue::drain() {
    std::promise<void> done;
    auto future = done.get_future();
    async([&done] { done.set_value(); });
    future.wait();
}

void SerialQueue::run(std::shared_ptr<State> state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
        if (state->tasks.empty()) {
            return;
        }
        std::function<void()> task = std::move(state->tasks.front());
        state->tasks.pop_front();
        lock.unlock();
        task();
        task = nullptr;
        lock.lock();
    }
}

} // namespace camdeck
