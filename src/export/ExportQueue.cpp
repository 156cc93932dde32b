// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportQueue.h"

#include "export/ExportLog.h"

#include <QFileInfo>
#include <QTimer>
#include <cmath>

namespace camdeck {

// Keeps the exports in a deque whose front entry is the only one that can be running, and hands
// them to the runner one at a time. Adding a job calls startNext(), which marks the front as
// running and passes it on; reports come back through setProgress() and runningEnded(), and the
// latter removes the front and schedules the next start. An end may also arrive while the runner's
// start() is still on the stack, so starting_ and endedWhileStarting_ leave that removal to
// startNext().
ExportQueue::ExportQueue(Runner runner, QObject* parent)
    : QAbstractListModel(parent), runner_(std::move(runner)) {}

int ExportQueue::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(jobs_.size());
}

QVariant ExportQueue::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(jobs_.size()))
        return {};
    const Entry& entry = jobs_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: {
        const QString name = QFileInfo(entry.job.destination).fileName();
        if (!entry.running)
            return tr("%1 — waiting").arg(name);
        if (entry.stopping)
            return tr("%1 — stopping…").arg(name);
        const QString done = tr("%1 — exporting, %2 %").arg(name).arg(int(std::lround(progress_ * 100)));
        // Progress and time left are single values of the queue, not of an entry; they fit this
        // row because no other row can be running.
        if (const auto left = secondsLeft())
            return tr("%1, %2").arg(done, timeLeftText(*left));
        return done;
    }
    case Qt::ToolTipRole:
    case destinationRole:
        return entry.job.destination;
    case runningRole:
        return entry.running;
    case stoppingRole:
        return entry.stopping;
    case progressRole:
        return entry.running ? progress_ : 0.0;
    default:
        return {};
    }
}

void ExportQueue::enqueue(QueuedExport job) {
    const int row = int(jobs_.size());
    beginInsertRows({}, row, row);
    jobs_.push_back({std::move(job)});
    endInsertRows();
    qCDebug(lcExport) << "queued" << jobs_.back().job.destination << "as" << row + 1 << "of" << jobs_.size();
    emit pendingCountChanged(pendingCount());
    startNext();
}

bool ExportQueue::holds(const QString& destination) const {
    // Both sides are made absolute, so a relative and an absolute spelling of one path match.
    // Symbolic links are not resolved.
    const QString wanted = QFileInfo(destination).absoluteFilePath();
    for (const Entry& entry : jobs_)
        if (QFileInfo(entry.job.destination).absoluteFilePath() == wanted)
            return true;
    return false;
}

void ExportQueue::cancel(int row) {
    if (row < 0 || row >= int(jobs_.size()))
        return;
    Entry& entry = jobs_[std::size_t(row)];
    if (entry.running) {
        if (entry.stopping)
            return;
        // stop() may lead to runningEnded() before it returns, which destroys this entry. The flag
        // and the signal therefore come first, and nothing touches the entry afterwards.
        entry.stopping = true;
        emit dataChanged(index(row), index(row));
        runner_.stop();
        return;
    }
    beginRemoveRows({}, row, row);
    jobs_.erase(jobs_.begin() + row);
    endRemoveRows();
    emit pendingCountChanged(pendingCount());
}

void ExportQueue::cancelAll() {
    // The waiting ones first: the running one's end must not start another.
    for (int row = int(jobs_.size()) - 1; row >= 0; --row)
        if (!jobs_[std::size_t(row)].running)
            cancel(row);
    if (!jobs_.empty())
        cancel(0);
}

const QueuedExport* ExportQueue::running() const {
    return !jobs_.empty() && jobs_.front().running ? &jobs_.front().job : nullptr;
}

void ExportQueue::setProgress(double fraction) {
    if (!running())
        return;
    progress_ = std::clamp(fraction, 0.0, 1.0);
    timeLeft_.sample(double(clock_.elapsed()) / 1000.0, progress_);
    emit dataChanged(index(0), index(0));
    emit progressChanged();
}

void ExportQueue::restartClock() {
    clock_.start();
    timeLeft_.reset();
    progress_ = 0;
    if (running()) {
        emit dataChanged(index(0), index(0));
        emit progressChanged();
    }
}

void ExportQueue::runningEnded() {
    if (!running())
        return;
    // start() was given a reference to the front job; popping it now would leave that reference
    // dangling.
    if (starting_) {
        endedWhileStarting_ = true; // the runner still has it in hand
        return;
    }
    removeFront();
    // Not from inside the runner's report: the next export starts once that has returned.
    QTimer::singleShot(0, this, &ExportQueue::startNext);
}

void ExportQueue::removeFront() {
    beginRemoveRows({}, 0, 0);
    jobs_.pop_front();
    endRemoveRows();
    progress_ = 0;
    timeLeft_.reset();
    emit runningChanged();
    emit pendingCountChanged(pendingCount());
}

void ExportQueue::startNext() {
    // A loop rather than recursion: if A and B both end inside start(), they are removed in turn
    // and C is left running. A front already running ends it at once, so an enqueue() during
    // start() or a late timer call starts nothing twice.
    while (!jobs_.empty() && !jobs_.front().running) {
        jobs_.front().running = true;
        restartClock();
        emit dataChanged(index(0), index(0));
        emit runningChanged();
        starting_ = true;
        endedWhileStarting_ = false;
        runner_.start(jobs_.front().job);
        starting_ = false;
        if (!endedWhileStarting_)
            return;
        removeFront();
    }
}

// Below 55 s the value is rounded to 5 s steps, so 52 reads 50. Hours are split from the already
// rounded minutes: 3570 s becomes 60 min and reads 1 h 0 min.
QString ExportQueue::timeLeftText(double seconds) {
    if (seconds < 10)
        return tr("a few seconds left");
    if (seconds < 55)
        return tr("about %1 s left").arg(std::lround(seconds / 5) * 5);
    const long minutes = std::max(1L, std::lround(seconds / 60));
    if (minutes < 60)
        return tr("about %1 min left").arg(minutes);
    return tr("about %1 h %2 min left").arg(minutes / 60).arg(minutes % 60);
}

} // namespace camdeck
