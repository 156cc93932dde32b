// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Encodes frames into one video track of an MPEG-4 file: H.264 (libx264) or HEVC (libx265, tagged hvc1).
// Appended frames go through a short queue to an encoder thread, so the caller keeps decoding while the
// encoder works; "ready for more media data" means that queue has room.

#include "media/Asset.h"
#include "media/ExportPreset.h"
#include "media/MediaTime.h"
#include "media/MediaTimeRange.h"
#include "media/UserDataSei.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern "C" {
struct AVFrame;
}

namespace camdeck::media {

struct VideoOutputSettings {
    VideoCodec codec = VideoCodec::hevc;
    int width = 0; // presentation size of the encoded picture
    int height = 0;
    std::optional<std::int64_t> averageBitRate; // bits per second; otherwise `crf`
    std::optional<int> crf;
    std::string encoderPreset; // empty: the encoder's default
    std::string codecTag;      // "hvc1"; empty: the muxer's default
    int level = 0;             // H.264 level_idc or ten times the HEVC level; 0: the encoder's choice
    std::optional<CleanAperture> cleanAperture;
    std::optional<PixelAspectRatio> pixelAspectRatio;
    bool fullRange = true;         // the car records full-range YUV; keep it unless the source is limited
    std::int32_t timeScale = 30;   // of the stored timestamps
    double expectedFrameRate = 30; // rate control budget per frame
    // Index before the media data, for playback while downloading. Not with a clean aperture: that box
    // is added to the finished file, whose index must come last for it.
    bool fastStart = false;
    // With fastStart: the most frames the file will hold, when known. Room for their index is then kept
    // at the front (MovieIndexSpace.h), and writing more fails.
    std::int64_t frameCount = 0;
    int encoderThreads = 0; // 0: one per core (the encoder's choice)
    // A key frame (IDR) on the first frame appended (the first written, with setWrittenTimeRange) and
    // every this many frames after it, and no further apart; 0: where the encoder chooses.
    int keyFrameInterval = 0;
};

// Status values as the calling code numbers them.
enum class AssetWriterStatus { unknown = 0, writing = 1, completed = 2, failed = 3, cancelled = 4 };

class AssetWriter {
public:
    using Executor = std::function<void(std::function<void()>)>;

    AssetWriter(std::string path, VideoOutputSettings settings, int queueDepth = 4);
    ~AssetWriter(); // cancels writing when it was not finished
    AssetWriter(const AssetWriter&) = delete;
    AssetWriter& operator=(const AssetWriter&) = delete;

    // Opens the file and the encoder. False (and status failed, with an error) when either cannot be.
    bool startWriting();
    // Timestamps handed to append are taken relative to this time (zero by default).
    void startSessionAtSourceTime(MediaTime start);
    // Only frames shown within `range` (in the times handed to append) are written. The others are
    // still encoded: frames before it and after it set up the encoder's rate control and look-ahead as
    // a longer movie would. With a key frame interval, the first frame in `range` is a key frame, and
    // so is the first after it, so that no written frame refers to one that is not.
    // Call before the first append.
    void setWrittenTimeRange(MediaTimeRange range);

    bool isReadyForMoreMediaData() const;
    // Blocks until the input has room; false once it never will (finished, failed or cancelled).
    bool waitUntilReadyForMoreMediaData();
    // Calls `block` (through `executor`, or on a thread of the writer when none) whenever the input has
    // room, until the input is marked finished or writing ends.
    void requestMediaDataWhenReady(Executor executor, std::function<void()> block);

    // Queues one frame shown from `presentationTime`; any size or pixel format is converted to the
    // output's. Each non-empty message of `userData` goes into that picture, wherever the encoder puts
    // it in its output order, as a user data SEI message (UserDataSei.h) of its own with exactly these
    // payload bytes, in the given order. A `duration` is the frame's own (the muxer otherwise repeats
    // the one before for the last frame). False when the writer is not writing or the input is finished.
    bool append(const AVFrame* frame, MediaTime presentationTime, UserDataMessages userData = {},
                MediaTime duration = MediaTime::invalid());
    void markAsFinished();
    // Marks the input finished (if not yet), drains the encoder, writes the index and closes the file;
    // then calls `completion` on the writer's thread. status() and error() tell the outcome.
    void finishWriting(std::function<void()> completion);
    // Stops at once and removes the partial file.
    void cancelWriting();

    AssetWriterStatus status() const;
    std::string error() const;
    // Frames the encoder has taken, written or not.
    std::int64_t framesWritten() const;

private:
    struct Encoder;
    struct QueuedFrame;

    void encodeLoop();
    void feedLoop(Executor executor, std::function<void()> block);
    void fail(const std::string& message);
    // Changes the status to `to` when it is one of `from`, in one step under the lock; false otherwise.
    bool transition(std::initializer_list<AssetWriterStatus> from, AssetWriterStatus to);
    bool roomLocked() const;

    const std::string path_;
    const VideoOutputSettings settings_;
    const std::size_t queueDepth_;
    std::unique_ptr<Encoder> encoder_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QueuedFrame> queue_;
    AssetWriterStatus status_ = AssetWriterStatus::unknown;
    std::string error_;
    bool inputFinished_ = false;
    bool finishRequested_ = false;
    std::function<void()> completion_;
    MediaTime sessionStart_ = MediaTime::zero();
    std::optional<MediaTimeRange> writtenRange_;
    std::int64_t framesWritten_ = 0;
    std::thread encodeThread_;
    std::thread feedThread_;
};

} // namespace camdeck::media
