// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One command's file work over many rows, on a thread of its own so that the window stays responsive
// while a slow drive works. The step runs for each row in order; a step may stop the operation, and
// cancel() stops it after the row in hand, so the rows done are exactly the rows whose files changed.
// The end is reported on the thread that made the operation.

#include "library/TableRow.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace camdeck {

class RowOperation : public QObject {
    Q_OBJECT
public:
    enum class Step { next, stop };
    // Runs on the operation's thread; it may only read a row's fields that never change (url, recent).
    using RowStep = std::function<Step(const TableRowPtr& row, size_t index)>;

    RowOperation(std::vector<TableRowPtr> rows, RowStep step, QObject* parent = nullptr);
    // Cancels and waits for the row in hand: no thread outlives the operation.
    ~RowOperation() override;

    void start();
    void cancel();

    const std::vector<TableRowPtr>& rows() const { return rows_; }
    // Rows whose step has run so far; any thread may ask.
    int doneCount() const { return done_.load(); }
    bool isRunning() const { return running_; }
    // After finished(): whether cancel() cut the operation short, and whether a step stopped it.
    bool wasCancelled() const { return cancelledEarly_; }
    bool wasStopped() const { return stopped_; }

signals:
    // Everything the steps wrote is visible to the receiver.
    void finished();

private:
    void run();
    void joinAndFinish();

    std::vector<TableRowPtr> rows_;
    RowStep step_;
    std::thread thread_;
    std::atomic<int> done_{0};
    std::atomic<bool> cancel_{false};
    bool running_ = false;
    bool cancelledEarly_ = false;
    bool stopped_ = false;
    std::atomic<bool> stoppedByStep_{false};
};

} // namespace camdeck
