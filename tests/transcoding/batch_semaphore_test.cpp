// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/BatchSemaphore.h"
#include "transcoding/SerialQueue.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace camdeck {
namespace {

// Pins down how a counting semaphore and a serial task queue behave when real threads use them.
// The semaphore tests block threads in wait() and release them through signal() or cancel(),
// reading the bool results to tell a granted slot from a refusal. The queue tests check order and
// overlap, then let a task drop the queue it runs on.
TEST(BatchSemaphore, HandsOutThreeSlotsAndTellsWhetherASignalWokeAWaiter) {
    BatchSemaphore semaphore;
    EXPECT_EQ(semaphore.available(), 3);
    EXPECT_TRUE(semaphore.wait());
    EXPECT_TRUE(semaphore.wait());
    EXPECT_TRUE(semaphore.wait());
    EXPECT_FALSE(semaphore.signal()); // nobody waiting

    EXPECT_TRUE(semaphore.wait());
    std::atomic<bool> got = false;
    std::thread waiter([&] { got = semaphore.wait(); });
    // Until the waiter is blocked in wait(), however long a loaded machine takes to start it.
    while (semaphore.waiting() != 1) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(got);
    EXPECT_TRUE(semaphore.signal());
    waiter.join();
    EXPECT_TRUE(got);
}

TEST(BatchSemaphore, CancelLetsEveryWaiterGoWithoutASlot) {
    BatchSemaphore semaphore(0);
    std::atomic<int> refused = 0;
    std::thread a([&] { refused += semaphore.wait() ? 0 : 1; });
    std::thread b([&] { refused += semaphore.wait() ? 0 : 1; });
    // The outcome does not depend on this pause: a thread that reaches wait() after cancel() is
    // refused too, so the count is 2 either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    semaphore.cancel();
    a.join();
    b.join();
    EXPECT_EQ(refused, 2);
    EXPECT_FALSE(semaphore.wait());
}

TEST(SerialQueue, RunsTasksOneAtATimeInOrder) {
    std::vector<int> order;
    std::atomic<int> running = 0;
    bool overlapped = false;
    {
        SerialQueue queue("RW Video Serialization Queue");
        EXPECT_EQ(queue.label(), "RW Video Serialization Queue");
        for (int i = 0; i < 50; ++i) {
            queue.async([&, i] {
                // fetch_add returns the value before the addition, so anything but 0 means another
                // task was still between its add and its subtract.
                overlapped |= running.fetch_add(1) != 0;
                order.push_back(i);
                running.fetch_sub(1);
            });
        }
        // order is a plain vector filled by the tasks, so it may be read here only once they have
        // finished.
        queue.drain();
        EXPECT_EQ(order.size(), 50u);
    }
    EXPECT_FALSE(overlapped);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(SerialQueue, MayBeReleasedFromOneOfItsOwnTasks) {
    auto queue = std::make_shared<SerialQueue>("Serialization Queue");
    std::atomic<bool> ran = false;
    // Taken before the capture below moves the shared pointer out and leaves the local one null.
    auto* raw = queue.get();
    raw->async([&ran, queue = std::move(queue)]() mutable {
        queue.reset(); // the last owner lets go here
        ran = true;
    });
    while (!ran) {
        std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace
} // namespace camdeck
