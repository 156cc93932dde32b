// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A labelled serial work queue: tasks run one at a time, in order, on one worker thread of its own.
// The jobs of a re-encoding batch share two of them ("Serialization Queue" for preparing and completing
// jobs, "RW Video Serialization Queue" for copying frames).

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace camdeck {

class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue(); // runs the tasks already queued, then stops
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }
    void async(std::function<void()> task);
    // Blocks until every task queued before this call has run.
    void drain();

private:
    // Shared with the worker, so that the last owner may let go of the queue from one of its own tasks.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::function<void()>> tasks;
        bool stopping = false;
    };
    static void run(std::shared_ptr<State> state);

    const std::string label_;
    std::shared_ptr<State> state_;
    std::thread worker_;
};

} // namespace camdeck
