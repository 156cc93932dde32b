// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demuxer and decoder behind one composition segment. A decoder moves on to the next segment's
// file without being rebuilt when the stream is of the same kind (same codec, size and parameter sets),
// which saves the frame threads' start-up at every minute boundary.

#include "media/Composition.h"
#include "media/FFmpegHandles.h"
#include "media/FrameSource.h"
#include "media/PacketQueue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace camdeck::media {

enum class KeyframeSide { atOrBefore, atOrAfter };

// A decoder needs only what the file's index says about its stream (codec, size, parameter sets); the
// probing that decodes a picture to learn the pixel format again would cost tens of milliseconds a
// file, at every minute boundary.
inline constexpr bool decoderProbe = false;

class SegmentDecoder {
public:
    // Null when the segment's file or its stream cannot be opened and decoded.
    // `opened` is the segment's file opened ahead, when it was (FileReadAhead).
    static std::unique_ptr<SegmentDecoder> open(const CompositionSegment& segment,
                                                const FrameSourceOptions& options,
                                                InputFormatContextPtr opened = nullptr);
    ~SegmentDecoder();

    bool isReading(const CompositionSegment& segment) const;
    // Switches to the segment's file, keeping the decoder when the stream allows; false when the file
    // cannot be read or needs a decoder of its own.
    bool switchTo(const CompositionSegment& segment, InputFormatContextPtr opened = nullptr);

    void setSkipNonReference(bool skip);
    void setSkipLoopFilter(bool skip);
    // With a packet queue (FrameSourceOptions::packetQueue): the media time it keeps read ahead.
    void setPacketCoverage(double seconds);
    // The next packets come from the keyframe at or before `sourceTime`.
    void seek(MediaTime sourceTime);
    // The next decoded picture in presentation order; null at the end of the stream.
    FramePtr receive(bool keyframesOnly);
    // Decodes the keyframe at or before (or at or after) `sourceTime` on its own, without the delay of
    // frame threads; null when there is none. The next receive() needs a seek first.
    FramePtr decodeKeyframeAt(MediaTime sourceTime, KeyframeSide side);
    // The keyframe at or before `sourceTime` by the file's index (copied when the file was opened, so
    // a packet queue reading it meanwhile does not matter), nothing decoded; invalid when the index
    // cannot say (none, or reordered pictures).
    MediaTime keyframeTimeAtOrBefore(MediaTime sourceTime) const;
    // Presentation time of a decoded picture, in the source's time.
    MediaTime timeOf(const AVFrame& frame) const;
    MediaTime durationOf(const AVFrame& frame) const;

private:
    SegmentDecoder() = default;
    bool openFile(const CompositionSegment& segment, InputFormatContextPtr opened);
    bool sameKindOfStream(const AVCodecParameters& other) const;
    int readPacket(); // into packet_
    int seekFile(std::int64_t ticks, int flags);

    InputFormatContextPtr format_;
    CodecContextPtr codec_;
    PacketPtr packet_ = makePacket();
    std::string path_;
    int streamIndex_ = -1;
    AVRational timeBase_{1, 1};
    AVCodecID codecID_ = AV_CODEC_ID_NONE;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> extradata_;
    std::vector<std::int64_t> keyframeTicks_; // the index's keyframes, copied before the reader starts
    bool draining_ = false;
    bool queued_ = false;
    double coverageSeconds_ = PacketQueue::defaultCoverageSeconds;
    std::unique_ptr<PacketQueue> queue_; // reads format_: declared after it, so it stops first
};

} // namespace camdeck::media
