// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/RowOperation.h"

#include <QMetaObject>
#include <pthread.h>

namespace camdeck {

RowOperation::RowOperation(std::vector<TableRowPtr> rows, RowStep step, QObject* parent)
    : QObject(parent), rows_(std::move(rows)), step_(std::move(step)) {}

RowOperation::~RowOperation() {
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
}

void RowOperation::start() {
    if (running_ || thread_.joinable())
        return;
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void RowOperation::cancel() {
    cancel_ = true;
}

void RowOperation::run() {
    pthread_setname_np(pthread_self(), "camdeck-files");
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (cancel_.load())
            break;
        const Step step = step_(rows_[i], i);
        ++done_;
        if (step == Step::stop) {
            stoppedByStep_ = true;
            break;
        }
    }
    // The destructor joins instead when the operation goes first; the queued call is then dropped.
    QMetaObject::invokeMethod(
        this, [this] { joinAndFinish(); }, Qt::QueuedConnection);
}

void RowOperation::joinAndFinish() {
    if (!thread_.joinable())
        return;
    thread_.join(); // the thread has posted this as its last act: the join is immediate
    running_ = false;
    stopped_ = stoppedByStep_.load();
    cancelledEarly_ = !stopped_ && done_.load() < int(rows_.size());
    emit finished();
}

} // namespace camdeck
