// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PacketQueue.h"

#include <algorithm>

namespace camdeck::media {

// Links a reader thread to a consumer through a queue of packets: read() fills it up to the
// limits, next() drains it and seek() restarts it elsewhere. formatMutex_ guards the file and
// mutex_ the queue's state; code that needs both takes formatMutex_ first. The limit is set before
// the thread starts, so the reader finds it in place.
PacketQueue::PacketQueue(AVFormatContext& format, int streamIndex)
    : format_(format), streamIndex_(streamIndex), timeBase_(format.streams[streamIndex]->time_base) {
    setCoverage(defaultCoverageSeconds);
    reader_ = std::thread([this] { read(); });
}

PacketQueue::~PacketQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The lock is released by now, as the reader needs it to see stopping_. A read under way is
    // waited for.
    reader_.join();
}

void PacketQueue::setCoverage(double seconds) {
    const std::int64_t ticks = ticksFromTime(MediaTime::fromSeconds(std::max(seconds, 0.1), 1000), timeBase_);
    {
        std::lock_guard lock(mutex_);
        if (ticks == coverageTicks_) {
            return;
        }
        coverageTicks_ = ticks;
    }
    changed_.notify_all();
}

std::int64_t PacketQueue::queuedTicks() const {
    std::lock_guard lock(mutex_);
    return queuedTicks_;
}

bool PacketQueue::wantsMore() const {
    // An empty queue asks for a packet whatever the limits say, so next() cannot wait forever on a
    // reader that is itself waiting.
    return !ended_ && (packets_.empty() || (queuedTicks_ < coverageTicks_ && queuedBytes_ < byteCap));
}

void PacketQueue::read() {
    while (true) {
        std::uint64_t epoch = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || wantsMore(); });
            if (stopping_) {
                return;
            }
        }
        PacketPtr packet = makePacket();
        int result = 0;
        {
            std::lock_guard formatLock(formatMutex_);
            {
                std::lock_guard lock(mutex_);
                // Taken while formatMutex_ is held, so the number belongs to the file position
                // that is read next. mutex_ is free during the read itself, and next() can go on
                // taking packets.
                epoch = epoch_;
            }
            result = packet ? av_read_frame(&format_, packet.get()) : AVERROR(ENOMEM);
        }
        std::lock_guard lock(mutex_);
        if (epoch != epoch_) {
            continue; // a seek came in between: the packet is from before it
        }
        if (result < 0) {
            // Packets already queued are still handed out. The reader then sleeps until a seek
            // clears the flag.
            ended_ = true;
        } else if (packet->stream_index == streamIndex_) {
            // next() subtracts with the same clamp, so the sum returns to 0 when the queue is
            // empty.
            queuedTicks_ += std::max<std::int64_t>(packet->duration, 0);
            queuedBytes_ += packet->size;
            packets_.push_back(std::move(packet));
        } else {
            continue;
        }
        changed_.notify_all();
    }
}

PacketPtr PacketQueue::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !packets_.empty() || ended_; });
    if (packets_.empty()) {
        return nullptr;
    }
    PacketPtr packet = std::move(packets_.front());
    packets_.pop_front();
    queuedTicks_ -= std::max<std::int64_t>(packet->duration, 0);
    queuedBytes_ -= packet->size;
    lock.unlock();
    changed_.notify_all(); // room for the reader
    return packet;
}

int PacketQueue::seek(std::int64_t ticks, int flags) {
    std::lock_guard formatLock(formatMutex_); // the read under way ends first
    const int result = av_seek_frame(&format_, streamIndex_, ticks, flags);
    {
        std::lock_guard lock(mutex_);
        // This happens even when the seek failed, so the queued packets are gone either way.
        ++epoch_;
        packets_.clear();
        queuedTicks_ = 0;
        queuedBytes_ = 0;
        ended_ = false;
    }
    changed_.notify_all();
    return result;
}

} // namespace camdeck::media
