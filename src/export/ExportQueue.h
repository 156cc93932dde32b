// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's exports, one running and the others waiting their turn: an export already uses every
// core, so a second one runs only after the first has ended. As a list model: one row per export,
// the running one first, each named by its movie's file name with what it is doing (waiting,
// exporting with its percentage and time left, stopping).
//
// The queue decides what runs when; the runner it is given does the running and reports back with
// runningEnded(). Main thread only.

#include "export/ExportTimeLeft.h"
#include "export/ExportVideoState.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

namespace camdeck {

// One export as it was asked for: it runs later exactly so, whatever the window shows by then.
struct QueuedExport {
    QString destination;
    QString presetName;
    ExportVideoState state;     // the video, its ranges and the export's choices
    bool telemetryFile = false; // the car's telemetry saved beside the movie
};

class ExportQueue : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { destinationRole = Qt::UserRole + 1, runningRole, stoppingRole, progressRole };

    struct Runner {
        // Starts the export; it may end (runningEnded) before this returns.
        std::function<void(const QueuedExport&)> start;
        // Asks the running export to stop; it reports its end with runningEnded() as usual.
        std::function<void()> stop;
    };

    explicit ExportQueue(Runner runner, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Runs at once when nothing runs, else after those already waiting.
    void enqueue(QueuedExport job);
    // Whether an export to this file is running or waiting.
    bool holds(const QString& destination) const;
    // A waiting export just leaves the queue; the running one is asked to stop and leaves once it has.
    void cancel(int row);
    void cancelAll();

    // How far the running export has come (0 to 1); it starts again from nothing after a re-encoding.
    void setProgress(double fraction);
    void restartClock();
    // The running export has ended, however it ended; the next one starts.
    void runningEnded();

    int pendingCount() const { return int(jobs_.size()); }
    const QueuedExport* running() const;
    double progress() const { return progress_; }
    std::optional<double> secondsLeft() const { return timeLeft_.secondsLeft(); }
    // "About 3 minutes left", "A few seconds left".
    static QString timeLeftText(double seconds);

signals:
    void pendingCountChanged(int count);
    void runningChanged(); // another export runs now, or none
    void progressChanged();

private:
    struct Entry {
        QueuedExport job;
        bool running = false;
        bool stopping = false;
    };
    void startNext();
    void removeFront();

    Runner runner_;
    std::deque<Entry> jobs_;
    QElapsedTimer clock_;
    ExportTimeLeft timeLeft_;
    double progress_ = 0;
    bool starting_ = false;
    bool endedWhileStarting_ = false;
};

} // namespace camdeck
