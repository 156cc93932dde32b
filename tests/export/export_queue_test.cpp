// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of the window's exports with a runner that only records (the window's tests run real
// exports through it), and the estimate of the time left.
#include "export/ExportQueue.h"
#include "export/ExportTimeLeft.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

QueuedExport exportTo(const QString& path) {
    QueuedExport job;
    job.destination = path;
    return job;
}

class ExportQueueTest : public ::testing::Test {
protected:
    QStringList started_;
    int stops_ = 0;
    std::function<void(const QueuedExport&)> onStart_;
    ExportQueue queue_{{[this](const QueuedExport& job) {
                            started_ << job.destination;
                            if (onStart_)
                                onStart_(job);
                        },
                        [this] { ++stops_; }}};

    QStringList rows() const {
        QStringList shown;
        for (int row = 0; row < queue_.rowCount(); ++row)
            shown << queue_.data(queue_.index(row)).toString();
        return shown;
    }
};

TEST_F(ExportQueueTest, OneRunsAtATimeInTheOrderAskedFor) {
    QSignalSpy pending(&queue_, &ExportQueue::pendingCountChanged);
    queue_.enqueue(exportTo("/out/a.mp4"));
    queue_.enqueue(exportTo("/out/b.mp4"));
    queue_.enqueue(exportTo("/out/c.mp4"));
    EXPECT_EQ(started_, QStringList{"/out/a.mp4"});
    EXPECT_EQ(rows(), (QStringList{"a.mp4 — exporting, 0 %", "b.mp4 — waiting", "c.mp4 — waiting"}));
    EXPECT_TRUE(queue_.holds("/out/b.mp4"));
    EXPECT_FALSE(queue_.holds("/out/d.mp4"));

    queue_.setProgress(0.425);
    EXPECT_EQ(rows().front(), "a.mp4 — exporting, 43 %"); // rounded as the bar rounds
    queue_.runningEnded();
    // The next starts after the runner's report has returned, not inside it.
    EXPECT_EQ(started_.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started_.size() == 2; }, 1000));
    EXPECT_EQ(started_.back(), "/out/b.mp4");
    EXPECT_EQ(rows(), (QStringList{"b.mp4 — exporting, 0 %", "c.mp4 — waiting"}));
    queue_.runningEnded();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started_.size() == 3; }, 1000));
    queue_.runningEnded();
    EXPECT_EQ(queue_.pendingCount(), 0);
    EXPECT_EQ(queue_.running(), nullptr);
    EXPECT_EQ(pending.back().front().toInt(), 0);
    queue_.runningEnded(); // a late report finds nothing to end
    EXPECT_EQ(started_.size(), 3);
}

TEST_F(ExportQueueTest, CancellingAWaitingOneRemovesItAndTheRunningOneIsAskedToStop) {
    queue_.enqueue(exportTo("/out/a.mp4"));
    queue_.enqueue(exportTo("/out/b.mp4"));
    queue_.enqueue(exportTo("/out/c.mp4"));
    queue_.cancel(1);
    EXPECT_EQ(stops_, 0);
    EXPECT_EQ(rows(), (QStringList{"a.mp4 — exporting, 0 %", "c.mp4 — waiting"}));
    queue_.cancel(0);
    queue_.cancel(0); // asked twice, stopped once
    EXPECT_EQ(stops_, 1);
    EXPECT_EQ(rows().front(), "a.mp4 — stopping…");
    EXPECT_EQ(queue_.rowCount(), 2); // until the runner says it has stopped
    queue_.cancel(5);

    queue_.cancelAll();
    EXPECT_EQ(rows(), QStringList{"a.mp4 — stopping…"});
    queue_.runningEnded();
    QTest::qWait(20);
    EXPECT_EQ(started_, QStringList{"/out/a.mp4"});
    EXPECT_EQ(queue_.rowCount(), 0);
}

TEST_F(ExportQueueTest, AnExportThatEndsWhileStartingMakesWayForTheNext) {
    // As an export refused at once (a size not offered) reports its end from inside its start.
    onStart_ = [this](const QueuedExport& job) {
        if (job.destination.endsWith("bad.mp4"))
            queue_.runningEnded();
    };
    queue_.enqueue(exportTo("/out/bad.mp4"));
    EXPECT_EQ(queue_.rowCount(), 0);
    queue_.enqueue(exportTo("/out/bad.mp4"));
    queue_.enqueue(exportTo("/out/good.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started_.size() == 3; }, 1000));
    EXPECT_EQ(rows(), QStringList{"good.mp4 — exporting, 0 %"});
}

TEST(ExportTimeLeft, NothingIsSaidBeforeAFewPercentOrAFewSeconds) {
    ExportTimeLeft estimate;
    for (const auto& [seconds, fraction] :
         {std::pair{0.5, 0.2}, std::pair{2.0, 0.01}, std::pair{4.9, 0.029}, std::pair{8.0, 0.0}}) {
        estimate.sample(seconds, fraction);
        EXPECT_FALSE(estimate.secondsLeft()) << seconds << " s, " << fraction;
    }
    estimate.reset();
    estimate.sample(2, 0.04); // 2 s for 4 %: 48 s to go
    ASSERT_TRUE(estimate.secondsLeft());
    EXPECT_NEAR(*estimate.secondsLeft(), 48, 1e-9);
    estimate.reset();
    estimate.sample(6, 0.01); // slow, but long enough to tell
    ASSERT_TRUE(estimate.secondsLeft());
    EXPECT_NEAR(*estimate.secondsLeft(), 594, 1e-9);
}

TEST(ExportTimeLeft, AtASteadyPaceItCountsDownToTheEnd) {
    ExportTimeLeft estimate; // a 200 s export, sampled ten times a second
    for (int tick = 1; tick <= 1900; ++tick) {
        const double seconds = tick / 10.0;
        estimate.sample(seconds, seconds / 200);
        if (seconds >= 5) {
            ASSERT_NEAR(*estimate.secondsLeft(), 200 - seconds, 0.01) << seconds;
        }
    }
}

TEST(ExportTimeLeft, UnevenStepsDoNotMakeItJump) {
    // Chunks running side by side report in bursts: 4 % at once every two seconds, nothing between.
    ExportTimeLeft estimate;
    double previous = -1;
    for (int tick = 1; tick <= 400; ++tick) {
        const double seconds = tick / 10.0;
        estimate.sample(seconds, std::floor(seconds / 2) * 0.04);
        if (const auto left = estimate.secondsLeft()) {
            if (previous >= 0) {
                // Never up or down by more than a few seconds from one tenth of a second to the next.
                EXPECT_LT(std::abs(*left - previous), 3.0) << seconds;
            }
            previous = *left;
        }
    }
    EXPECT_NEAR(previous, 10, 3); // 40 s of 50 done
}

TEST(ExportTimeLeft, AnotherStartBeginsAgain) {
    ExportTimeLeft estimate;
    estimate.sample(10, 0.5);
    ASSERT_TRUE(estimate.secondsLeft());
    estimate.sample(0.5, 0.0); // a second try on re-encoded footage
    EXPECT_FALSE(estimate.secondsLeft());
    estimate.sample(2, 0.1);
    EXPECT_NEAR(*estimate.secondsLeft(), 18, 1e-9);
}

TEST(ExportTimeLeft, TheTextRoundsToWhatAPersonReads) {
    const std::pair<double, const char*> cases[] = {
        {3, "a few seconds left"},      {12, "about 10 s left"},
        {53, "about 55 s left"},        {56, "about 1 min left"},
        {150, "about 3 min left"},      {3569, "about 59 min left"},
        {3599, "about 1 h 0 min left"}, {3600 * 2 + 60 * 5 + 10, "about 2 h 5 min left"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ExportQueue::timeLeftText(seconds), text) << seconds;
}

} // namespace
} // namespace camdeck
