// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/CompositionLoader.h"

#include "media/QueuedCall.h"

namespace camdeck {

CompositionLoader::CompositionLoader(CompositionBuilder build, QObject* parent)
    : QObject(parent), build_(std::move(build)) {}

CompositionLoader::~CompositionLoader() {
    cancel();
    for (Job& job : jobs_)
        job.thread.join();
}

void CompositionLoader::load(QString folder, MinuteList list, Done done) {
    cancel();
    joinFinished();
    const std::uint64_t ticket = ++latest_;
    loading_ = true;
    Job job{{}, std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false)};
    job.thread = std::thread([this, ticket, folder = std::move(folder), list = std::move(list),
                              done = std::move(done), cancelled = job.cancelled, finished = job.finished] {
        CameraCompositions built = build_(folder, list, [&cancelled] { return cancelled->load(); });
        // Queued to this object: the call goes with it if it is destroyed first (it joins this thread
        // before that, so `this` is still valid here).
        media::postQueued(this, [this, ticket, cancelled, done, built = std::move(built)]() mutable {
            if (ticket != latest_ || cancelled->load()) {
                ++resultsDropped_;
                return;
            }
            loading_ = false;
            done(std::move(built));
        });
        finished->store(true);
    });
    jobs_.push_back(std::move(job));
}

void CompositionLoader::cancel() {
    for (Job& job : jobs_)
        job.cancelled->store(true);
    loading_ = false;
}

// Threads that are done are joined at the next load; one still building is left to notice it was
// cancelled.
void CompositionLoader::joinFinished() {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->finished->load()) {
            it->thread.join();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace camdeck
