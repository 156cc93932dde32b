// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/SegmentDecoder.h"

#include <algorithm>
#include <iterator>

namespace camdeck::media {

namespace {

// Opens a segment's stream, feeds its packets to a decoder and hands back pictures, keeping that
// decoder from file to file where the streams match. open() runs openFile and then openCodec;
// switchTo() runs openFile again and flushes the codec. Packets come through readPacket and
// seekFile, which go to the PacketQueue when there is one and to the format context otherwise.
// receive() and decodeKeyframeAt() share packet_, the codec and draining_, which says that the
// codec was told the stream has ended and takes no more packets until a flush.
std::vector<std::uint8_t> extradataOf(const AVCodecParameters& parameters) {
    if (parameters.extradata == nullptr || parameters.extradata_size <= 0) {
        return {};
    }
    return {parameters.extradata, parameters.extradata + parameters.extradata_size};
}

CodecContextPtr openCodec(const AVCodecParameters& parameters, const FrameSourceOptions& options) {
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr) {
        return nullptr;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), &parameters) < 0) {
        return nullptr;
    }
    // Threading is fixed by avcodec_open2, so it is set first. Frame threads work on several
    // pictures at once but delay each one's output; slice threads split a single picture and add
    // no such delay.
    context->thread_count = options.decoderThreads;
    context->thread_type = options.frameThreads ? FF_THREAD_FRAME | FF_THREAD_SLICE : FF_THREAD_SLICE;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return context;
}

// The keyframes the index lists, rising. Copied while no reader thread uses the file: looking one up
// later needs no lock and waits for no read.
std::vector<std::int64_t> keyframeTicksOf(AVStream& stream) {
    std::vector<std::int64_t> ticks;
    const int entries = avformat_index_get_entries_count(&stream);
    for (int i = 0; i < entries; ++i) {
        const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
        // An entry that does not rise is dropped, because keyframeTimeAtOrBefore searches the list
        // by halves: keyframes at 0, 30, 30, 20, 60 are kept as 0, 30, 60.
        if (entry != nullptr && (entry->flags & AVINDEX_KEYFRAME) != 0 &&
            (entry->flags & AVINDEX_DISCARD_FRAME) == 0 &&
            (ticks.empty() || entry->timestamp > ticks.back())) {
            ticks.push_back(entry->timestamp);
        }
    }
    return ticks;
}

} // namespace

SegmentDecoder::~SegmentDecoder() = default;

std::unique_ptr<SegmentDecoder> SegmentDecoder::open(const CompositionSegment& segment,
                                                     const FrameSourceOptions& options,
                                                     InputFormatContextPtr opened) {
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<SegmentDecoder> decoder(new SegmentDecoder);
    // Set before openFile, which decides by it whether to start a queue.
    decoder->queued_ = options.packetQueue;
    if (!decoder->openFile(segment, std::move(opened))) {
        return nullptr;
    }
    decoder->codec_ = openCodec(*decoder->format_->streams[decoder->streamIndex_]->codecpar, options);
    if (!decoder->codec_) {
        return nullptr;
    }
    return decoder;
}

bool SegmentDecoder::openFile(const CompositionSegment& segment, InputFormatContextPtr opened) {
    const int streamIndex = segment.sourceStreamIndex;
    // Kept in a local until the checks have passed: a failure returns with the present file, its
    // queue and all members untouched, so the decoder can go on reading it.
    InputFormatContextPtr format =
        opened ? std::move(opened) : openInput(segment.sourcePath, segment.parameterSetSource, decoderProbe);
    if (!format || streamIndex < 0 || static_cast<unsigned>(streamIndex) >= format->nb_streams) {
        return false;
    }
    const AVCodecParameters& parameters = *format->streams[streamIndex]->codecpar;
    // On the first open there is no codec yet and nothing to match.
    if (codec_ && !sameKindOfStream(parameters)) {
        return false;
    }
    // The demuxer can then pass over the other streams' packets. The wanted stream is set too,
    // whatever an earlier opener left there.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        format->streams[i]->discard = static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    timeBase_ = format->streams[streamIndex]->time_base;
    codecID_ = parameters.codec_id;
    width_ = parameters.width;
    height_ = parameters.height;
    extradata_ = extradataOf(parameters);
    // The queue reads the old context, so it has to stop before the assignment below replaces that
    // context.
    queue_.reset(); // the reader of the file before
    format_ = std::move(format);
    keyframeTicks_ = keyframeTicksOf(*format_->streams[streamIndex]);
    path_ = segment.sourcePath;
    streamIndex_ = streamIndex;
    draining_ = false;
    if (queued_) {
        queue_ = std::make_unique<PacketQueue>(*format_, streamIndex_);
        // Each file gets a new queue, so the last coverage asked for is handed on to it.
        queue_->setCoverage(coverageSeconds_);
    }
    return true;
}

void SegmentDecoder::setPacketCoverage(double seconds) {
    coverageSeconds_ = seconds;
    if (queue_) {
        queue_->setCoverage(seconds);
    }
}

// Both routes give 0 with a packet in packet_, or a negative value when there is none. The callers
// unref packet_ after each packet they read.
int SegmentDecoder::readPacket() {
    if (!queue_) {
        return av_read_frame(format_.get(), packet_.get());
    }
    PacketPtr packet = queue_->next();
    if (!packet) {
        return AVERROR_EOF;
    }
    packet_ = std::move(packet);
    return 0;
}

int SegmentDecoder::seekFile(std::int64_t ticks, int flags) {
    return queue_ ? queue_->seek(ticks, flags) : av_seek_frame(format_.get(), streamIndex_, ticks, flags);
}

// Compares with the file now open. Each later file had to pass this same test, so these are also
// the values the codec was opened with, parameter sets included, byte for byte.
bool SegmentDecoder::sameKindOfStream(const AVCodecParameters& other) const {
    return other.codec_id == codecID_ && other.width == width_ && other.height == height_ &&
           extradataOf(other) == extradata_;
}

bool SegmentDecoder::isReading(const CompositionSegment& segment) const {
    return segment.sourcePath == path_ && segment.sourceStreamIndex == streamIndex_;
}

// When the segment is already being read, nothing moves: the read position and the pictures held
// in the codec stay as they are. Reading from another time in the same file takes a seek().
bool SegmentDecoder::switchTo(const CompositionSegment& segment, InputFormatContextPtr opened) {
    if (isReading(segment)) {
        return true;
    }
    if (!openFile(segment, std::move(opened))) {
        return false;
    }
    // Pictures and references of the file before must not mix with the new one's. The flush also
    // lets a drained codec take packets again, to match the draining_ that openFile cleared.
    avcodec_flush_buffers(codec_.get());
    return true;
}

// No other picture is predicted from a non-reference one, so leaving those out does not harm the
// rest.
void SegmentDecoder::setSkipNonReference(bool skip) {
    codec_->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

// Pictures left unfiltered also serve as references, so the differences carry on into later
// pictures until a keyframe.
void SegmentDecoder::setSkipLoopFilter(bool skip) {
    codec_->skip_loop_filter = skip ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
}

void SegmentDecoder::seek(MediaTime sourceTime) {
    const std::int64_t ticks = ticksFromTime(sourceTime, timeBase_);
    if (seekFile(ticks, AVSEEK_FLAG_BACKWARD) < 0) {
        // With no keyframe to be found at or before the time, any packet is accepted as the
        // landing point; pictures may then not decode properly until a keyframe comes.
        seekFile(ticks, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    }
    // Done after the file has moved: otherwise pictures from the old position would still come
    // out, and a drained codec would refuse the new packets.
    avcodec_flush_buffers(codec_.get());
    draining_ = false;
}

// Asks the codec for a picture first and reads a packet only when it answers EAGAIN. With
// keyframesOnly the other packets are dropped before decoding, so they cost only the reading.
FramePtr SegmentDecoder::receive(bool keyframesOnly) {
    constexpr int maxErrorsInARow = 64; // then the rest of the stream is taken as unreadable
    FramePtr frame = makeFrame();
    // A picture ends the call, so this counts the failures since the last one. After 65 of them,
    // the next answer that is not a picture gives null.
    int errors = 0;
    while (true) {
        const int received = avcodec_receive_frame(codec_.get(), frame.get());
        if (received == 0) {
            return frame;
        }
        if (received == AVERROR_EOF || errors > maxErrorsInARow) {
            return nullptr;
        }
        if (received != AVERROR(EAGAIN)) {
            ++errors; // a picture that failed to decode; the next ones may be fine
            continue;
        }
        if (draining_) {
            return nullptr;
        }
        // A read error is treated like the end of the file: the codec still gives out what it
        // holds, then AVERROR_EOF ends the loop.
        if (readPacket() < 0) {
            avcodec_send_packet(codec_.get(), nullptr); // drain the pictures still held for reordering
            draining_ = true;
            continue;
        }
        const bool wanted = packet_->stream_index == streamIndex_ &&
                            (!keyframesOnly || (packet_->flags & AV_PKT_FLAG_KEY) != 0);
        if (wanted) {
            // The codec has just answered EAGAIN to a request for a picture, so it has room for
            // this packet.
            avcodec_send_packet(codec_.get(), packet_.get()); // a damaged packet is skipped
        }
        av_packet_unref(packet_.get());
    }
}

// With keyframes at 0 s and 2 s and a time of 1.5 s, the seek lands on 0 s. atOrBefore decodes
// that one; atOrAfter reads on, sending nothing, until the packet at 2 s.
FramePtr SegmentDecoder::decodeKeyframeAt(MediaTime sourceTime, KeyframeSide side) {
    seek(sourceTime);
    const std::int64_t atOrAfter = side == KeyframeSide::atOrAfter ? ticksFromTime(sourceTime, timeBase_) : 0;
    FramePtr frame;
    bool sent = false;
    while (!sent && readPacket() >= 0) {
        // Only the packets are read on the way to a later keyframe, which is cheap.
        const bool wanted = packet_->stream_index == streamIndex_ &&
                            (packet_->flags & AV_PKT_FLAG_KEY) != 0 &&
                            (side == KeyframeSide::atOrBefore || packet_->pts >= atOrAfter);
        // A keyframe the codec refuses leaves `sent` false and the search goes on to the next. One
        // that is accepted but gives no picture ends the search with null.
        if (wanted && avcodec_send_packet(codec_.get(), packet_.get()) >= 0) {
            sent = true;
            avcodec_send_packet(codec_.get(), nullptr); // drain: the picture comes out at once
            frame = makeFrame();
            if (avcodec_receive_frame(codec_.get(), frame.get()) < 0) {
                frame.reset();
            }
        }
        av_packet_unref(packet_.get());
    }
    // The codec was drained for the single picture and would take no packets without this flush.
    avcodec_flush_buffers(codec_.get());
    draining_ = false;
    return frame;
}

MediaTime SegmentDecoder::keyframeTimeAtOrBefore(MediaTime sourceTime) const {
    // The index holds decoding times; without reordered pictures (as the stream or, once it has seen
    // the parameter sets, the decoder says) they are the presentation times.
    if (format_->streams[streamIndex_]->codecpar->video_delay != 0 || codec_->has_b_frames != 0) {
        return MediaTime::invalid();
    }
    const std::int64_t ticks = ticksFromTime(sourceTime, timeBase_);
    // Finds the first keyframe later than the time and steps back one: with 0, 30, 60, tick 45
    // gives 30 and tick 30 gives 30 itself. A time before the first keyframe, or an empty list, is
    // invalid.
    const auto after = std::upper_bound(keyframeTicks_.begin(), keyframeTicks_.end(), ticks);
    return after == keyframeTicks_.begin() ? MediaTime::invalid()
                                           : timeFromTicks(*std::prev(after), timeBase_);
}

MediaTime SegmentDecoder::timeOf(const AVFrame& frame) const {
    // The decoder's estimate comes first, since it can fill in for a picture that carries no
    // timestamp of its own.
    const std::int64_t ticks =
        frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
    return timeFromTicks(ticks, timeBase_);
}

MediaTime SegmentDecoder::durationOf(const AVFrame& frame) const {
    // Zero means the duration is not known, which is not the same as a picture of no length.
    return frame.pkt_duration > 0 ? timeFromTicks(frame.pkt_duration, timeBase_) : MediaTime::invalid();
}

} // namespace camdeck::media
