#pragma once
// The media time that the players of one video follow. Reading it while running gives the anchor plus
// the wall time since the anchor times the speed; while paused, the anchor. A speed change re-anchors
// first, so the time never jumps; a seek moves the anchor and raises the generation, which tells every
// player that the frames it holds are stale. Reads are thread-safe; change it on the GUI thread.

#include "media/MediaTime.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>

namespace camdeck::media {

class PlaybackClock : public QObject {
    Q_OBJECT
public:
    using WallTime = std::chrono::steady_clock::time_point;
    using WallClock = std::function<WallTime()>;

    struct State {
        MediaTime time;
        double rate = 0; // 0 while paused
        std::uint64_t generation = 0;
        bool isPaused() const { return rate == 0; }
    };

    // `wallClock` lets tests drive time by hand; the steady clock by default.
    explicit PlaybackClock(QObject* parent = nullptr, WallClock wallClock = {});

    MediaTime time() const;
    State state() const;
    double rate() const;
    bool isPaused() const { return rate() == 0; }
    std::uint64_t generation() const;

    // 0 pauses; any other rate runs the clock at that speed from the current time.
    void setRate(double rate);
    void seek(MediaTime time);

    // Several players stepping together (one call each for the same step) must move the shared clock
    // once. True for the first call of a batch, which then makes the step; false for the other players
    // of the batch. A batch ends when control returns to the event loop, when a player steps a second
    // time or when the count differs.
    bool claimStep(const void* stepper, int count);

    // Interval of the shared repaint tick while running: every player of the clock picks its frame on
    // the same tick, so the cameras change pictures together.
    static constexpr std::chrono::milliseconds tickInterval{8};

signals:
    void changed(); // rate or time changed by a call (not by time passing)
    void tick();    // while running, every tickInterval

private:
    MediaTime timeAtLocked(WallTime now) const;
    void updateTicker();

    WallClock wallClock_;
    mutable std::mutex mutex_;
    MediaTime anchor_ = MediaTime::zero();
    WallTime anchorWall_;
    double rate_ = 0;
    std::uint64_t generation_ = 0;

    QTimer ticker_;
    std::set<const void*> stepBatch_;
    int stepBatchCount_ = 0;
    bool stepBatchOpen_ = false;
};

} // namespace camdeck::media
