// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds a video's compositions on a thread of its own: opening every camera file of an hour of
// footage takes seconds, which the interface must not wait for. A newer load supersedes the one under
// way, whose result is dropped (switching rows quickly never shows an older video). The loader waits
// for its threads when it goes, so none outlives it.

#include "library/MinuteList.h"
#include "playback/CameraCompositions.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace camdeck {

// Builds the compositions of `list` in `folder`; gives up early (any result) once `cancelled` holds.
using CompositionBuilder = std::function<CameraCompositions(const QString& folder, const MinuteList& list,
                                                            const std::function<bool()>& cancelled)>;

class CompositionLoader : public QObject {
    Q_OBJECT
public:
    explicit CompositionLoader(CompositionBuilder build, QObject* parent = nullptr);
    ~CompositionLoader() override; // cancels the loads under way and waits for their threads

    using Done = std::function<void(CameraCompositions)>;
    // Starts building; `done` runs on this object's thread with the result unless a newer load or
    // cancel() came first.
    void load(QString folder, MinuteList list, Done done);
    void cancel();
    bool isLoading() const { return loading_; }
    // Results that came after a newer load or a cancel and were dropped (for tests).
    int resultsDropped() const { return resultsDropped_; }

private:
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void joinFinished();

    CompositionBuilder build_;
    std::vector<Job> jobs_;
    std::uint64_t latest_ = 0;
    bool loading_ = false;
    int resultsDropped_ = 0;
};

} // namespace camdeck
