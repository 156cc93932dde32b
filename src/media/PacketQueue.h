// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The packets of one stream of an opened file, read ahead on a thread of their own (as a demuxer
// cache): the decoder takes them from memory, so a slow read (a busy USB drive, the first sample of
// the next minute's file) costs the decoder no more than any other packet as long as the queue holds
// enough. The queue reads until it covers `coverage` of media (or a byte cap) and then waits.
// One user thread besides the reader; seek() and next() from that thread only.

#include "media/FFmpegHandles.h"
#include "media/MediaTime.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace camdeck::media {

class PacketQueue {
public:
    // Keeps this much media read ahead unless told otherwise; the bytes cap bounds memory at high rates.
    static constexpr double defaultCoverageSeconds = 1;
    static constexpr std::int64_t byteCap = 48 * 1024 * 1024;

    // Starts reading `format` (owned by the caller, used by no one else while the queue lives) from
    // where it stands.
    PacketQueue(AVFormatContext& format, int streamIndex);
    ~PacketQueue(); // stops the reader and waits for it
    PacketQueue(const PacketQueue&) = delete;
    PacketQueue& operator=(const PacketQueue&) = delete;

    // The next packet of the stream in file order, waiting for the reader when none is queued; null at
    // the end of the file or at a read error.
    PacketPtr next();
    // av_seek_frame on the file with the queue emptied; reading goes on from the new place.
    int seek(std::int64_t ticks, int flags);
    // Media time to keep read ahead (a second at the current rate).
    void setCoverage(double seconds);

    // For tests: the media time queued now, in the stream's time base.
    std::int64_t queuedTicks() const;

private:
    void read();
    bool wantsMore() const; // with mutex_ held

    AVFormatContext& format_;
    const int streamIndex_;
    const AVRational timeBase_;

    std::mutex formatMutex_; // the reader's reads against seeks
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PacketPtr> packets_;
    std::int64_t queuedTicks_ = 0;
    std::int64_t queuedBytes_ = 0;
    std::int64_t coverageTicks_ = 0;
    std::uint64_t epoch_ = 0; // raised by each seek: a packet read before it is dropped
    bool ended_ = false;      // the reader got to the end of the file (or an error)
    bool stopping_ = false;
    std::thread reader_;
};

} // namespace camdeck::media
