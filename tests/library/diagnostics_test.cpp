// SPDX-License-Identifier: GPL-3.0-or-later
// 8: the diagnostic hook from many threads at once. A writer is called for one line at a time and
// never once it has been replaced, so it may write to things its owner destroys right after.
#include "library/Diagnostics.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace camdeck {
namespace {

TEST(Diagnostics, AWriterIsCalledOneLineAtATimeAndNeverAfterItWasReplaced) {
    std::atomic<bool> stop = false;
    std::vector<std::thread> printers;
    for (int i = 0; i < 4; ++i) {
        printers.emplace_back([&stop, i] {
            while (!stop) {
                printDiagnostic(QStringLiteral("line from worker %1").arg(i));
                std::this_thread::yield(); // leave the main thread a chance at the lock
            }
        });
    }
    std::atomic<int> inside = 0;
    std::atomic<int> overlaps = 0;
    std::atomic<int> lateCalls = 0;
    std::atomic<int> collected = 0;
    const DiagnosticWriter previous = setDiagnosticWriter([](const QString&) {});
    for (int round = 0; round < 300; ++round) {
        // What a test fixture's writer writes to: gone once the writer is replaced.
        auto lines = std::make_unique<QStringList>();
        auto retired = std::make_shared<std::atomic<bool>>(false);
        setDiagnosticWriter([&, list = lines.get(), retired](const QString& line) {
            if (inside.fetch_add(1) != 0) {
                ++overlaps;
            }
            if (*retired) {
                ++lateCalls;
            } else {
                list->append(line); // not thread-safe by itself
                ++collected;
            }
            inside.fetch_sub(1);
        });
        std::this_thread::yield();
        if (round == 0) {
            // On a loaded machine the printers may not run for a while: let one line through first,
            // so the rounds below do replace a writer that is in use.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (collected == 0 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::yield();
            }
        }
        setDiagnosticWriter([](const QString&) {});
        *retired = true;
        lines.reset();
    }
    stop = true;
    for (std::thread& printer : printers) {
        printer.join();
    }
    setDiagnosticWriter(previous);
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(lateCalls, 0);
    EXPECT_GT(collected, 0);
}

} // namespace
} // namespace camdeck
