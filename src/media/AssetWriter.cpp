// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/AssetWriter.h"

#include "media/CleanApertureBox.h"
#include "media/FrameScaler.h"
#include "media/MovieIndexSpace.h"
#include "media/UserDataSei.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>

namespace camdeck::media {

struct AssetWriter::QueuedFrame {
    FramePtr frame;
    UserDataMessages userData;
    std::int64_t duration = 0; // in the codec's time base; 0: not given
};

struct AssetWriter::Encoder {
    OutputFormatContextPtr output;
    CodecContextPtr codec;
    AVStream* stream = nullptr;
    PacketPtr packet{av_packet_alloc()};
    FrameScaler scaler; // used by append's caller only
    std::int64_t lastPts = AV_NOPTS_VALUE;
    std::int64_t framesAppended = 0; // from the first frame a key frame is due on
    bool afterRange = false;         // a frame after the written range has been appended
    // Packets shown in [firstWrittenPts, endWrittenPts) are written, in the codec's time base.
    std::int64_t firstWrittenPts = std::numeric_limits<std::int64_t>::min();
    std::int64_t endWrittenPts = std::numeric_limits<std::int64_t>::max();
    bool headerWritten = false;
};

AssetWriter::AssetWriter(std::string path, VideoOutputSettings settings, int queueDepth)
    : path_(std::move(path)), settings_(std::move(settings)),
      queueDepth_(static_cast<std::size_t>(std::max(1, queueDepth))), encoder_(std::make_unique<Encoder>()) {}

AssetWriter::~AssetWriter() {
    if (status() == AssetWriterStatus::writing) {
        cancelWriting();
    }
    {
        std::lock_guard lock(mutex_);
        inputFinished_ = true;
    }
    changed_.notify_all();
    if (feedThread_.joinable()) {
        feedThread_.join();
    }
    if (encodeThread_.joinable()) {
        encodeThread_.join();
    }
}

namespace {

bool openCodec(AVCodecContext& codec, const VideoOutputSettings& s, std::string& error) {
    codec.width = s.width;
    codec.height = s.height;
    codec.pix_fmt = AV_PIX_FMT_YUV420P;
    codec.color_range = s.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    codec.time_base = AVRational{1, s.timeScale};
    codec.framerate = av_d2q(s.expectedFrameRate, 100000);
    if (s.pixelAspectRatio) {
        codec.sample_aspect_ratio =
            AVRational{s.pixelAspectRatio->horizontalSpacing, s.pixelAspectRatio->verticalSpacing};
    }
    if (s.averageBitRate) {
        codec.bit_rate = *s.averageBitRate;
    }
    codec.thread_count = s.encoderThreads; // 0: the encoder picks one thread per core
    if (!s.encoderPreset.empty()) {
        av_opt_set(codec.priv_data, "preset", s.encoderPreset.c_str(), 0);
    }
    if (s.keyFrameInterval > 0) {
        codec.gop_size = s.keyFrameInterval;
        av_opt_set_int(codec.priv_data, "forced-idr", 1, 0); // a frame marked I starts a closed GOP
    }
    if (s.crf && !s.averageBitRate) {
        av_opt_set_double(codec.priv_data, "crf", *s.crf, 0);
    }
    if (s.codec == VideoCodec::hevc) {
        // libx265 takes its thread count as a pool size, not from the context.
        std::string params = s.encoderThreads > 0
                                 ? "log-level=error:pools=" + std::to_string(s.encoderThreads)
                                 : std::string("log-level=error");
        // With open GOPs x265 makes the key frames asked for CRA pictures, whose picture order count runs
        // on from the frames before: a movie cut there, or joined from pieces, would not decode.
        if (s.keyFrameInterval > 0)
            params += ":open-gop=0";
        if (s.level > 0) // libx265 takes its level only through its own parameters
            params += ":level-idc=" + std::to_string(s.level / 10) + "." + std::to_string(s.level % 10);
        av_opt_set(codec.priv_data, "x265-params", params.c_str(), 0);
    } else if (s.level > 0) {
        codec.level = s.level;
    }
    if (s.codec != VideoCodec::hevc && s.encoderThreads > 0) {
        // x264 gives its frame-type look-ahead one thread for every six encoder threads, and an encoder
        // of a few threads at 2560 x 1920 then waits on it (an export chunk ran about 20 % faster with
        // three; four chunks of four encoder threads kept 14.1 cores busy of 15 with three, 13.7 with
        // two); from six threads on this is x264's own choice or more.
        const int lookahead = std::clamp(s.encoderThreads - 1, 1, 3);
        // Pictures decided ahead of the encoder: x264's own is its B-frames and one, and each picture
        // held costs about 13 MiB at 2560 x 1920. One is as fast and encodes the same bits.
        const std::string params = "lookahead-threads=" + std::to_string(lookahead) + ":sync-lookahead=1";
        av_opt_set(codec.priv_data, "x264-params", params.c_str(), 0);
    }
    const int result = avcodec_open2(&codec, codec.codec, nullptr);
    if (result < 0) {
        error = "Could not open the video encoder: " + errorText(result);
        return false;
    }
    return true;
}

} // namespace

bool AssetWriter::startWriting() {
    {
        std::lock_guard lock(mutex_);
        if (status_ != AssetWriterStatus::unknown) {
            return false;
        }
    }
    const char* encoderName = settings_.codec == VideoCodec::hevc ? "libx265" : "libx264";
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (!codec) {
        fail(std::string("No encoder ") + encoderName);
        return false;
    }
    if (settings_.width <= 0 || settings_.height <= 0 || settings_.timeScale <= 0) {
        fail("Invalid output size or time scale");
        return false;
    }
    AVFormatContext* rawOutput = nullptr;
    if (avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", path_.c_str()) < 0 || !rawOutput) {
        fail("Could not make an MPEG-4 output");
        return false;
    }
    Encoder& e = *encoder_;
    e.output.reset(rawOutput);
    e.codec.reset(avcodec_alloc_context3(codec));
    if (!e.codec || !e.packet) {
        fail("Out of memory");
        return false;
    }
    if (e.output->oformat->flags & AVFMT_GLOBALHEADER) {
        e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    std::string error;
    if (!openCodec(*e.codec, settings_, error)) {
        fail(error);
        return false;
    }
    e.stream = avformat_new_stream(e.output.get(), nullptr);
    if (!e.stream || avcodec_parameters_from_context(e.stream->codecpar, e.codec.get()) < 0) {
        fail("Could not add the video track");
        return false;
    }
    e.stream->time_base = e.codec->time_base;
    e.stream->avg_frame_rate = e.codec->framerate;
    e.stream->sample_aspect_ratio = e.codec->sample_aspect_ratio;
    if (settings_.codecTag.size() == 4) {
        const std::string& t = settings_.codecTag;
        e.stream->codecpar->codec_tag = MKTAG(t[0], t[1], t[2], t[3]);
    }
    int result = avio_open(&e.output->pb, path_.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        fail("Could not create " + path_ + ": " + errorText(result));
        return false;
    }
    AVDictionary* options = nullptr;
    if (settings_.fastStart && !settings_.cleanAperture) {
        putIndexInFront(&options, settings_.frameCount);
    }
    result = avformat_write_header(e.output.get(), &options);
    const DictionaryPtr unusedOptions(options);
    if (result < 0) {
        fail("Could not write the file header: " + errorText(result));
        return false;
    }
    e.headerWritten = true;
    if (!transition({AssetWriterStatus::unknown}, AssetWriterStatus::writing)) {
        return false; // cancelled (or failed) while the file was being opened
    }
    encodeThread_ = std::thread([this] { encodeLoop(); });
    return true;
}

void AssetWriter::startSessionAtSourceTime(MediaTime start) {
    std::lock_guard lock(mutex_);
    sessionStart_ = start;
}

void AssetWriter::setWrittenTimeRange(MediaTimeRange range) {
    std::lock_guard lock(mutex_);
    writtenRange_ = range;
}

bool AssetWriter::roomLocked() const {
    return status_ == AssetWriterStatus::writing && !inputFinished_ && queue_.size() < queueDepth_;
}

bool AssetWriter::isReadyForMoreMediaData() const {
    std::lock_guard lock(mutex_);
    return roomLocked();
}

bool AssetWriter::waitUntilReadyForMoreMediaData() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock,
                  [this] { return roomLocked() || status_ != AssetWriterStatus::writing || inputFinished_; });
    return roomLocked();
}

void AssetWriter::requestMediaDataWhenReady(Executor executor, std::function<void()> block) {
    if (feedThread_.joinable()) {
        return; // one feeder per input, as with any writer input
    }
    feedThread_ = std::thread(
        [this, executor = std::move(executor), block = std::move(block)] { feedLoop(executor, block); });
}

void AssetWriter::feedLoop(Executor executor, std::function<void()> block) {
    // What a posted block shares with this loop; it may run after the loop has given up on it.
    struct Handoff {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    };
    while (waitUntilReadyForMoreMediaData()) {
        if (!executor) {
            block();
        } else {
            // Wait for the block to run, so calls never pile up on the caller's queue; stop waiting when
            // writing ends, in case the queue never runs it.
            auto handoff = std::make_shared<Handoff>();
            executor([handoff, block] {
                block();
                std::lock_guard lock(handoff->mutex);
                handoff->done = true;
                handoff->changed.notify_all();
            });
            std::unique_lock lock(handoff->mutex);
            while (!handoff->changed.wait_for(lock, std::chrono::milliseconds(20),
                                              [&] { return handoff->done; })) {
                std::lock_guard writerLock(mutex_);
                if (status_ != AssetWriterStatus::writing || inputFinished_) {
                    return;
                }
            }
        }
        // A block that returned with room left has nothing to give yet; do not spin on it.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(5));
    }
}

bool AssetWriter::append(const AVFrame* frame, MediaTime presentationTime, UserDataMessages userData,
                         MediaTime duration) {
    if (!frame || !presentationTime.isValid() || !waitUntilReadyForMoreMediaData()) {
        return false;
    }
    Encoder& e = *encoder_;
    FramePtr queued;
    const bool sameShape = frame->width == settings_.width && frame->height == settings_.height &&
                           (frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P) &&
                           isFullRange(*frame) == settings_.fullRange;
    if (sameShape) {
        queued.reset(av_frame_clone(frame));
        if (queued) {
            queued->format = AV_PIX_FMT_YUV420P; // same planes; the range travels in color_range
        }
    } else {
        queued = makePictureFrame(settings_.width, settings_.height, AV_PIX_FMT_YUV420P, settings_.fullRange);
        if (queued && !e.scaler.scale(*frame, *queued)) {
            fail("Could not convert a frame for the encoder");
            return false;
        }
    }
    if (!queued) {
        fail("Out of memory");
        return false;
    }
    queued->color_range = settings_.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    {
        std::lock_guard lock(mutex_);
        // Frames before the written range only warm the encoder up; key frames count from its start.
        const bool beforeRange = writtenRange_ && presentationTime < writtenRange_->start;
        // The first frame after the range is a key frame too, as the next chunk's first is in a joined
        // movie: no frame in the range may refer to one after it, which is not written.
        const bool firstAfterRange =
            writtenRange_ && !e.afterRange && presentationTime >= writtenRange_->end();
        if (firstAfterRange) {
            e.afterRange = true;
            e.framesAppended = 0;
        }
        const bool forcedKey = settings_.keyFrameInterval > 0 && !beforeRange &&
                               e.framesAppended % settings_.keyFrameInterval == 0;
        queued->pict_type = forcedKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (!beforeRange) {
            ++e.framesAppended;
        }
        const MediaTime relative = presentationTime - sessionStart_;
        std::int64_t pts = relative.convertScale(settings_.timeScale).value;
        if (writtenRange_ && e.lastPts == AV_NOPTS_VALUE) {
            e.firstWrittenPts =
                (writtenRange_->start - sessionStart_).convertScale(settings_.timeScale).value;
            e.endWrittenPts = (writtenRange_->end() - sessionStart_).convertScale(settings_.timeScale).value;
        }
        // The encoder needs strictly rising timestamps; a frame that rounds onto its predecessor moves on.
        if (e.lastPts != AV_NOPTS_VALUE && pts <= e.lastPts) {
            pts = e.lastPts + 1;
        }
        e.lastPts = pts;
        queued->pts = pts;
        const std::int64_t ticks =
            duration.isValid() && duration.value > 0 ? duration.convertScale(settings_.timeScale).value : 0;
        queue_.push_back(QueuedFrame{std::move(queued), std::move(userData), ticks});
    }
    changed_.notify_all();
    return true;
}

void AssetWriter::markAsFinished() {
    {
        std::lock_guard lock(mutex_);
        inputFinished_ = true;
    }
    changed_.notify_all();
}

void AssetWriter::finishWriting(std::function<void()> completion) {
    // Kept for the writing thread while it writes; called here when it has ended already.
    std::function<void()> callNow;
    {
        std::lock_guard lock(mutex_);
        inputFinished_ = true;
        if (status_ == AssetWriterStatus::writing) {
            finishRequested_ = true;
            completion_ = std::move(completion);
        } else {
            callNow = std::move(completion);
        }
    }
    changed_.notify_all();
    if (callNow) {
        callNow();
    }
}

void AssetWriter::cancelWriting() {
    {
        std::lock_guard lock(mutex_);
        if (status_ == AssetWriterStatus::completed || status_ == AssetWriterStatus::cancelled) {
            return;
        }
        if (status_ != AssetWriterStatus::failed) { // a failure stays the reason
            status_ = AssetWriterStatus::cancelled; // one step, under the lock: no "completed" after this
        }
        queue_.clear();
    }
    changed_.notify_all();
    if (encodeThread_.joinable() && encodeThread_.get_id() != std::this_thread::get_id()) {
        encodeThread_.join();
    }
    encoder_->output.reset();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

AssetWriterStatus AssetWriter::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string AssetWriter::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

std::int64_t AssetWriter::framesWritten() const {
    std::lock_guard lock(mutex_);
    return framesWritten_;
}

bool AssetWriter::transition(std::initializer_list<AssetWriterStatus> from, AssetWriterStatus to) {
    std::lock_guard lock(mutex_);
    for (AssetWriterStatus status : from) {
        if (status_ == status) {
            status_ = to;
            return true;
        }
    }
    return false;
}

void AssetWriter::fail(const std::string& message) {
    {
        std::lock_guard lock(mutex_);
        // Only a writer that has not ended fails; a cancel or a completed file stays what it is.
        if (status_ != AssetWriterStatus::unknown && status_ != AssetWriterStatus::writing) {
            return;
        }
        status_ = AssetWriterStatus::failed;
        error_ = message;
        queue_.clear();
    }
    changed_.notify_all();
}

namespace {

// The user data of the frames in the encoder, by their timestamps (unique: they rise strictly). The
// encoder hands its pictures out in coding order, so each packet finds its own by its timestamp.
using PendingUserData = std::map<std::int64_t, UserDataMessages>;
// The same for the frames' durations: the encoder does not carry them over, and the movie's last frame
// needs its own.
using PendingDurations = std::map<std::int64_t, std::int64_t>;

// The error when more packets come than the room kept for the index holds.
constexpr int tooManyPackets = AVERROR(ERANGE);

// Sends one frame (or the end, for null) and writes every packet that comes out and is shown in the
// written range, with its frame's user data.
int encodeAndMux(AVCodecContext& codec, AVFormatContext& output, AVStream& stream, AVPacket& packet,
                 const AVFrame* frame, std::int64_t firstPts, std::int64_t endPts, std::int64_t& packets,
                 std::int64_t packetLimit, VideoCodec videoCodec, PendingUserData& userData,
                 PendingDurations& durations) {
    int result = avcodec_send_frame(&codec, frame);
    if (result < 0) {
        return result;
    }
    while ((result = avcodec_receive_packet(&codec, &packet)) >= 0) {
        UserDataMessages data;
        if (const auto found = userData.find(packet.pts); found != userData.end()) {
            data = std::move(found->second);
            userData.erase(found);
        }
        if (const auto found = durations.find(packet.pts); found != durations.end()) {
            packet.duration = found->second;
            durations.erase(found);
        }
        if (packet.pts < firstPts || packet.pts >= endPts) {
            av_packet_unref(&packet);
            continue;
        }
        for (const std::vector<std::uint8_t>& message : data) {
            if (!message.empty() &&
                !insertNalUnitBeforeFirstSlice(packet, videoCodec, seiNalUnit(videoCodec, message))) {
                av_packet_unref(&packet);
                return AVERROR(ENOMEM);
            }
        }
        // A movie that does not start on a key frame cannot be decoded from its start.
        if (packets == 0 && !(packet.flags & AV_PKT_FLAG_KEY)) {
            av_packet_unref(&packet);
            return AVERROR_INVALIDDATA;
        }
        if (packets >= packetLimit) {
            av_packet_unref(&packet);
            return tooManyPackets;
        }
        av_packet_rescale_ts(&packet, codec.time_base, stream.time_base);
        packet.stream_index = stream.index;
        result = av_interleaved_write_frame(&output, &packet);
        if (result < 0) {
            return result;
        }
        ++packets;
    }
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
}

} // namespace

void AssetWriter::encodeLoop() {
    Encoder& e = *encoder_;
    std::int64_t packets = 0;
    // The written range, set by the first append: read with each frame taken from the queue.
    std::int64_t firstPts = std::numeric_limits<std::int64_t>::min();
    std::int64_t endPts = std::numeric_limits<std::int64_t>::max();
    PendingUserData userData;
    PendingDurations durations;
    const std::int64_t packetLimit =
        settings_.fastStart && !settings_.cleanAperture && settings_.frameCount > 0
            ? settings_.frameCount
            : std::numeric_limits<std::int64_t>::max();
    const auto encode = [&](const AVFrame* frame) {
        return encodeAndMux(*e.codec, *e.output, *e.stream, *e.packet, frame, firstPts, endPts, packets,
                            packetLimit, settings_.codec, userData, durations);
    };
    for (;;) {
        FramePtr frame;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] {
                return !queue_.empty() || finishRequested_ || status_ != AssetWriterStatus::writing;
            });
            if (status_ != AssetWriterStatus::writing) {
                break;
            }
            if (queue_.empty()) {
                break; // finish requested and everything queued is encoded
            }
            frame = std::move(queue_.front().frame);
            if (!queue_.front().userData.empty())
                userData[frame->pts] = std::move(queue_.front().userData);
            if (queue_.front().duration > 0)
                durations[frame->pts] = queue_.front().duration;
            queue_.pop_front();
            firstPts = e.firstWrittenPts;
            endPts = e.endWrittenPts;
        }
        changed_.notify_all();
        const int result = encode(frame.get());
        if (result == tooManyPackets) {
            fail("More frames came than the movie was laid out for");
            break;
        }
        if (result < 0) {
            fail("Could not encode a frame: " + errorText(result));
            break;
        }
        std::lock_guard lock(mutex_);
        ++framesWritten_;
    }

    std::function<void()> completion;
    {
        std::lock_guard lock(mutex_);
        completion = std::move(completion_);
    }
    if (status() == AssetWriterStatus::writing) {
        int result = encode(nullptr);
        if (result >= 0) {
            result = av_write_trailer(e.output.get());
        }
        if (result >= 0) {
            result = avio_closep(&e.output->pb);
        }
        std::string apertureError;
        if (result == tooManyPackets) {
            fail("More frames came than the movie was laid out for");
        } else if (result < 0) {
            fail("Could not finish " + path_ + ": " + errorText(result));
        } else if (settings_.cleanAperture &&
                   !addCleanApertureBox(path_, *settings_.cleanAperture, apertureError)) {
            fail(apertureError);
        } else {
            // Only from writing: a cancel that came while the file was being finished wins, and its
            // caller removes the file.
            transition({AssetWriterStatus::writing}, AssetWriterStatus::completed);
        }
    }
    if (status() == AssetWriterStatus::failed) {
        e.output.reset();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    changed_.notify_all();
    if (completion) {
        completion();
    }
}

} // namespace camdeck::media
