// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Re-encodes one camera file to HEVC (tag hvc1) in an MPEG-4 file at an average bit rate, keeping the
// picture size, clean aperture, pixel aspect ratio and colour range of the source. Frames go from a
// media reader into a media writer. The file is written under a hidden temporary name and renamed to
// `outputUrl` only once the writer reports it finished, so a file under the final name is always whole.
// Every picture carries the car's telemetry message of its source picture, byte for byte, as the
// car writes it (a user data SEI message); a source without telemetry gives a file without any.
//
// A job ends exactly once (finish), whoever ends it first: its own completion, or the owner's cancel.
// Ending frees the job's semaphore slot and reports to the owner on the main thread.

#include "media/Asset.h"
#include "media/AssetWriter.h"
#include "telemetry/TelemetryPayloads.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace camdeck {

namespace media {
class AssetReader;
}

class BatchSemaphore;
class SerialQueue;
class Transcoder;

class TranscoderOwner {
public:
    virtual ~TranscoderOwner() = default;
    // On the main thread, once per job.
    virtual void transcoderEnded(const Transcoder& job, bool success) = 0;
    // On any thread, once per job, when the job will touch none of its files again.
    virtual void transcoderStopped(const Transcoder& job) = 0;
};

// quality in Mbit/s -> bits per second, computed in single precision and truncated, as the slider gives it.
std::int64_t transcodeBitRate(float transcoderQuality);
// The number of frames the source is expected to hold: duration x nominal frame rate, truncated.
std::int64_t expectedFrameCount(media::MediaTime duration, float nominalFrameRate);
// The writer settings for re-encoding `track`: its coded size, clean aperture, pixel aspect and range.
media::VideoOutputSettings transcodeOutputSettings(const media::AssetTrack& track, float transcoderQuality);

class Transcoder : public std::enable_shared_from_this<Transcoder> {
public:
    Transcoder(QString outputUrl, media::Asset asset, std::shared_ptr<SerialQueue> mainSerializationQueue,
               std::shared_ptr<SerialQueue> rwVideoSerializationQueue,
               std::shared_ptr<BatchSemaphore> semaphore, std::shared_ptr<TranscoderOwner> appDelegate,
               float transcoderQuality);
    ~Transcoder();

    const QString& outputUrl() const { return outputUrl_; }
    const media::Asset& asset() const { return asset_; }
    std::optional<std::int64_t> totalFrames() const { return totalFrames_; }
    // Why the job failed, when it did.
    QString error() const;

    void start();
    // Ends the job; the owner calls it with false on every running job when the user cancels.
    void finish(bool success);

private:
    void prepareAndStart();
    bool setUpReaderAndWriter(const QString& outputUrl);
    bool startReadingAndWriting(QString& error);
    void copySamples();
    void restartReader(std::int64_t frameNumber);
    // The source picture's telemetry message for a frame the reader handed out; empty without.
    media::UserDataMessages telemetryAt(media::MediaTime readerTime) const;
    void completeAfterCopy();
    void writerFinished();
    void stopAndCleanUp();
    void setError(const QString& error);
    QString assetDescription() const;

    const QString outputUrl_;
    const QString temporaryUrl_;
    const media::Asset asset_;
    const std::shared_ptr<SerialQueue> mainSerializationQueue_;
    const std::shared_ptr<SerialQueue> rwVideoSerializationQueue_;
    const std::shared_ptr<BatchSemaphore> semaphore_;
    const std::shared_ptr<TranscoderOwner> appDelegate_;
    const float transcoderQuality_;

    // Guards the reader and writer: preparing, copying, completing and cleaning up run on different
    // threads, but never at the same time for one job.
    mutable std::mutex jobMutex_;
    bool videoFinished_ = false;
    std::unique_ptr<media::AssetReader> assetReader_;
    std::unique_ptr<media::AssetWriter> assetWriter_;
    std::optional<std::int64_t> totalFrames_;
    std::int64_t frameCounter_ = 0;
    int trackID_ = 0;
    float nominalFrameRate_ = 0;
    telemetry::FileTelemetryPayloads telemetry_; // the source's, by its own presentation times
    media::MediaTime trackStart_ = media::MediaTime::zero();
    QString error_;
    std::atomic<bool> ended_ = false;
    std::atomic<bool> stopped_ = false;
};

} // namespace camdeck
