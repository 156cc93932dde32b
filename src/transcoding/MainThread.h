// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work handed from worker threads to the application's main (GUI) thread, where the batches are
// counted and the sheets or the command line's progress are updated. Queued on the Qt event loop.

#include <functional>

namespace camdeck {

// Runs `task` on the main thread's event loop later; never blocks.
void postToMainThread(std::function<void()> task);
// Runs `task` on the main thread and waits for it; runs it directly when called on the main thread.
void runOnMainThreadAndWait(std::function<void()> task);

} // namespace camdeck
