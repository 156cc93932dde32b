// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays one item on a clock, which several players may share so the cameras of a video stay in step.
// Lives on the GUI thread: its signals, its periodic time callbacks and the frame it offers to a view
// are all delivered there, while decoding and conversion run on its own decode thread.

#include "media/DecodeWorker.h"
#include "media/MediaTime.h"
#include "media/PlaybackClock.h"
#include "media/PlayerItem.h"
#include "media/ShownFrame.h"

#include <QObject>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

namespace camdeck::media {

class Player : public QObject {
    Q_OBJECT
public:
    // What happens when the item plays to its end. A player on its own clock pauses there; players
    // sharing a clock leave that to whoever owns it (the end of one camera must not stop the others).
    enum class ActionAtItemEnd { pause, none };
    using TimeObserverToken = int;

    // Without a clock the player makes its own.
    explicit Player(std::shared_ptr<PlaybackClock> clock = nullptr, QObject* parent = nullptr);
    ~Player() override;

    void replaceCurrentItem(std::shared_ptr<PlayerItem> item);
    PlayerItem* currentItem() const { return item_.get(); }
    const std::shared_ptr<PlaybackClock>& clock() const { return clock_; }

    void play() { setRate(1); }
    void pause() { setRate(0); }
    // 0 pauses; 1 to 10 play that many times faster than real time.
    void setRate(float rate);
    float rate() const;
    // Accurate: the frame on screen at `time` is shown (clamped at zero).
    void seek(MediaTime time);
    // While paused, shows the frame `count` frames later (or earlier, for a negative count), and moves
    // the clock to it so every player of the clock shows that moment. Pauses first when playing.
    void stepByCount(int count);
    // The clock's time, within the item's time range.
    MediaTime currentTime() const;

    // `callback` runs on the GUI thread each time playback passes a multiple of `interval`, and when
    // the time jumps or playback starts or stops. Returns a token for removeTimeObserver.
    TimeObserverToken addPeriodicTimeObserver(MediaTime interval, std::function<void(MediaTime)> callback);
    void removeTimeObserver(TimeObserverToken token);

    ActionAtItemEnd actionAtItemEnd() const { return actionAtItemEnd_; }
    void setActionAtItemEnd(ActionAtItemEnd action) { actionAtItemEnd_ = action; }

    // Decoding threads for the next item (the player's share of its clock's budget, DecoderThreads.h).
    void setDecoderThreads(int threads) { decoderThreads_ = threads; }
    int decoderThreads() const { return decoderThreads_; }

    // The size of the view in pixels; pictures are converted to fit it (keeping their aspect).
    void setOutputSize(QSize size);
    // The latest picture due at the clock's time; the previous one stays until a newer one is ready,
    // also across a seek. Invalid before the first picture of an item.
    const ShownFrame& currentFrame() const { return current_; }

    std::int64_t framesShown() const { return framesShown_; }
    DecodeStatistics decodeStatistics() const;
    // Paused, with the picture of the clock's time up to be shown and the frames for steps back read
    // (DecodeWorker::idle); false while playing or without an item.
    bool isIdle() const;

signals:
    void frameChanged();
    // The clock passed the end of `item` while playing.
    void itemDidPlayToEnd(camdeck::media::PlayerItem* item);

private:
    struct TimeObserver {
        TimeObserverToken token;
        MediaTime interval;
        std::function<void(MediaTime)> callback;
        std::int64_t lastPeriod;
    };

    void onClockChanged();
    void onTick();
    void pickFrame();
    void checkEnd();
    void reportTime(bool always);

    std::shared_ptr<PlaybackClock> clock_;
    bool ownsClock_ = false;
    ActionAtItemEnd actionAtItemEnd_;
    std::shared_ptr<PlayerItem> item_;
    std::unique_ptr<DecodeWorker> worker_;
    QSize outputSize_;
    int decoderThreads_;
    ShownFrame current_;
    std::int64_t framesShown_ = 0;
    bool endReported_ = false;
    std::uint64_t jumpWoken_ = 0; // the clock's last jump this player woke its decoder for
    std::vector<TimeObserver> observers_;
    TimeObserverToken nextToken_ = 1;
};

} // namespace camdeck::media
