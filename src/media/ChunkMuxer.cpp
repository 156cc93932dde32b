// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ChunkMuxer.h"

#include "media/MovieIndexSpace.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace camdeck::media {

namespace {

// The joined track carries only the first chunk's codec parameters, and later packets are copied
// undecoded, so their codec, picture size and extradata must match it byte for byte. Sizes are
// compared before memcmp, and two empty extradata count as equal.
bool sameParameterSets(const AVCodecParameters& a, const AVCodecParameters& b) {
    return a.codec_id == b.codec_id && a.width == b.width && a.height == b.height &&
           a.extradata_size == b.extradata_size &&
           (a.extradata_size == 0 || std::memcmp(a.extradata, b.extradata, a.extradata_size) == 0);
}

} // namespace

ChunkMuxer::ChunkMuxer(std::string path, std::int64_t frameCount)
    : path_(std::move(path)), frameCount_(frameCount) {}

// Unless finish() succeeded, the output is released first and its path removed; the error_code
// overload keeps a failed removal from throwing out of the destructor.
ChunkMuxer::~ChunkMuxer() {
    if (!finished_ && output_) {
        output_.reset();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

// Keeps the first message only, and append() and finish() refuse to work once one is set.
// Returning false lets callers fail and return in one statement.
bool ChunkMuxer::fail(std::string message) {
    if (error_.empty()) {
        error_ = std::move(message);
    }
    return false;
}

bool ChunkMuxer::openOutput(const AVStream& source) {
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "mp4", path_.c_str()) < 0 || !raw) {
        return fail("Could not make an MPEG-4 output");
    }
    output_.reset(raw);
    stream_ = avformat_new_stream(output_.get(), nullptr);
    if (!stream_ || avcodec_parameters_copy(stream_->codecpar, source.codecpar) < 0) {
        return fail("Could not add the video track");
    }
    // Only a request: avformat_write_header may pick another time base, so append() reads it back
    // from the stream afterwards.
    stream_->time_base = source.time_base;
    stream_->avg_frame_rate = source.avg_frame_rate;
    stream_->sample_aspect_ratio = source.sample_aspect_ratio;
    const int opened = avio_open(&output_->pb, path_.c_str(), AVIO_FLAG_WRITE);
    if (opened < 0) {
        return fail("Could not create " + path_ + ": " + errorText(opened));
    }
    AVDictionary* options = nullptr;
    putIndexInFront(&options, frameCount_);
    const int written = avformat_write_header(output_.get(), &options);
    // avformat_write_header leaves the options it did not use in the dictionary; this owner frees
    // them on both paths below.
    const DictionaryPtr unused(options);
    if (written < 0) {
        return fail("Could not write the file header: " + errorText(written));
    }
    return true;
}

bool ChunkMuxer::append(const std::string& chunkPath, MediaTimeRange shown) {
    if (!error_.empty() || finished_) {
        return false;
    }
    if (shown.isEmpty()) {
        return fail("An export chunk has no time to fill");
    }
    const InputFormatContextPtr input = openInput(chunkPath, {}, false);
    const int index = input ? av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (index < 0) {
        return fail("Could not read the export chunk " + chunkPath);
    }
    const AVStream& source = *input->streams[index];
    // The output is opened only now because its track is described by the first chunk's stream.
    if (!output_) {
        if (!openOutput(source)) {
            return false;
        }
    } else if (!sameParameterSets(*stream_->codecpar, *source.codecpar)) {
        return fail("The export chunks were not encoded alike");
    }
    const AVRational outputBase = stream_->time_base; // the muxer's choice after the header
    const auto ticks = [&](MediaTime time) {
        return av_rescale_q(time.value, {1, time.timeScale}, outputBase);
    };
    const std::int64_t offset = ticks(shown.start);
    // Rescaled from the end time itself, not as offset plus a rounded duration, so a chunk's end
    // and an equal start of the next round to the same tick. At 1/10000 s, 2/30 s becomes 667 for
    // both.
    const std::int64_t end = ticks(shown.end());
    held_.clear();
    shownFrom_.clear();
    int result = 0;
    for (;;) {
        PacketPtr packet = makePacket();
        if (!packet) {
            return fail("Out of memory");
        }
        if ((result = av_read_frame(input.get(), packet.get())) < 0) {
            break;
        }
        if (packet->stream_index != index) {
            continue;
        }
        av_packet_rescale_ts(packet.get(), source.time_base, outputBase);
        // Checked before the offset is added, which would turn the "no value" marker into an
        // ordinary-looking time.
        if (packet->pts == AV_NOPTS_VALUE || packet->dts == AV_NOPTS_VALUE) {
            return fail("An export chunk has a packet without a time");
        }
        packet->pts += offset;
        packet->dts += offset;
        // Keeps the last picture's duration, `end` minus its pts, above zero.
        if (packet->pts >= end) {
            return fail("An export chunk runs past its end");
        }
        // Read before the packet is moved into held_.
        const std::int64_t dts = packet->dts;
        shownFrom_.insert(packet->pts);
        held_.push_back(std::move(packet));
        if (!writeHeld(dts, end, false)) {
            return false;
        }
    }
    if (result != AVERROR_EOF) {
        return fail("Could not read the export chunk " + chunkPath + ": " + errorText(result));
    }
    return writeHeld(end, end, true);
}

// Stops at the first packet whose duration is still open, even if later ones are known, to keep
// decode order. With pts 0, 3, 1, 2, dts -2, -1, 0, 1 and `end` 4, packet 0 waits until dts 1 is
// read, then lasts 1 tick; packet 3 waits for the chunk's end and gets 4 - 3 = 1.
bool ChunkMuxer::writeHeld(std::int64_t latestDts, std::int64_t end, bool chunkRead) {
    while (!held_.empty()) {
        AVPacket& packet = *held_.front();
        // A packet still to be read is shown after the latest decode time, so a picture shown no later
        // than that is the next one for certain.
        const auto next = shownFrom_.upper_bound(packet.pts);
        if (next != shownFrom_.end() && (chunkRead || *next <= latestDts)) {
            packet.duration = *next - packet.pts;
        } else if (chunkRead) {
            packet.duration = end - packet.pts;
        } else {
            break;
        }
        if (!write(packet)) {
            return false;
        }
        held_.pop_front();
    }
    // Only times after the latest decode time or of held packets can still end a packet.
    std::int64_t keepFrom = latestDts + 1;
    for (const PacketPtr& packet : held_) {
        keepFrom = std::min(keepFrom, packet->pts);
    }
    shownFrom_.erase(shownFrom_.begin(), shownFrom_.lower_bound(keepFrom));
    return true;
}

bool ChunkMuxer::write(AVPacket& packet) {
    // Chunks encoded alike meet exactly; a rounding tick of overlap moves the decode time on, which is
    // fine as long as the picture is still decoded before it is shown.
    if (lastDts_ != AV_NOPTS_VALUE && packet.dts <= lastDts_) {
        packet.dts = lastDts_ + 1;
        if (packet.dts > packet.pts) {
            return fail("The export chunks overlap in time");
        }
    }
    if (frameCount_ > 0 && packets_ >= frameCount_) {
        return fail("The export chunks hold more frames than the movie was laid out for");
    }
    lastDts_ = packet.dts;
    packet.stream_index = stream_->index;
    // The byte position belonged to the chunk's file.
    packet.pos = -1;
    // Takes over the packet's data and leaves it blank, so duration and lastDts_ are set
    // beforehand.
    const int result = av_interleaved_write_frame(output_.get(), &packet);
    if (result < 0) {
        return fail("Could not write the movie: " + errorText(result));
    }
    ++packets_;
    return true;
}

bool ChunkMuxer::finish() {
    if (!error_.empty() || finished_) {
        return false;
    }
    if (!output_) {
        return fail("Nothing to write");
    }
    int result = av_write_trailer(output_.get());
    if (result >= 0) {
        result = avio_closep(&output_->pb);
    }
    if (result < 0) {
        return fail("Could not finish " + path_ + ": " + errorText(result));
    }
    // Set only after trailer and close both succeed; otherwise the destructor still removes the
    // file.
    finished_ = true;
    return true;
}

} // namespace camdeck::media
