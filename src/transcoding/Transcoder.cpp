// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/Transcoder.h"

#include "media/AssetReader.h"
#include "platform/ConfinedFiles.h"
#include "transcoding/BatchSemaphore.h"
#include "transcoding/MainThread.h"
#include "transcoding/SerialQueue.h"
#include "transcoding/TranscodePlan.h"
#include "transcoding/TranscodingLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

namespace camdeck {

namespace {

const media::AssetTrack* firstVideoTrack(const media::Asset& asset) {
    const auto& tracks = asset.tracks();
    for (const media::AssetTrack& track : tracks) {
        if (track.mediaType == media::MediaType::video) {
            return &track;
        }
    }
    return nullptr;
}

QString urlText(const QString& path) {
    return QUrl::fromLocalFile(path).toString();
}

QString describeSettings(const media::VideoOutputSettings& s) {
    QString text = QStringLiteral("{codec = hevc; width = %1; height = %2; averageBitRate = %3")
                       .arg(s.width)
                       .arg(s.height)
                       .arg(s.averageBitRate.value_or(0));
    if (s.cleanAperture) {
        text += QStringLiteral("; cleanAperture = {%1, %2, %3, %4}")
                    .arg(s.cleanAperture->width)
                    .arg(s.cleanAperture->height)
                    .arg(s.cleanAperture->horizontalOffset)
                    .arg(s.cleanAperture->verticalOffset);
    }
    if (s.pixelAspectRatio) {
        text += QStringLiteral("; pixelAspectRatio = %1:%2")
                    .arg(s.pixelAspectRatio->horizontalSpacing)
                    .arg(s.pixelAspectRatio->verticalSpacing);
    }
    return text + QStringLiteral("; fullRange = %1}").arg(s.fullRange ? 1 : 0);
}

} // namespace

std::int64_t transcodeBitRate(float transcoderQuality) {
    const float bitsPerSecond = transcoderQuality * 1000000.0f;
    return static_cast<std::int64_t>(static_cast<std::int32_t>(bitsPerSecond));
}

std::int64_t expectedFrameCount(media::MediaTime duration, float nominalFrameRate) {
    if (!duration.isValid()) {
        return 0;
    }
    const float seconds = static_cast<float>(duration.value) / static_cast<float>(duration.timeScale);
    return static_cast<std::int64_t>(seconds * nominalFrameRate);
}

media::VideoOutputSettings transcodeOutputSettings(const media::AssetTrack& track, float transcoderQuality) {
    media::VideoOutputSettings settings;
    settings.codec = media::VideoCodec::hevc;
    // The coded size, with neither the clean aperture nor the pixel aspect applied: those travel as
    // properties of their own.
    settings.width = track.naturalSize.width;
    settings.height = track.naturalSize.height;
    settings.averageBitRate = transcodeBitRate(transcoderQuality);
    settings.crf.reset();
    settings.encoderPreset = "fast";
    settings.codecTag = "hvc1";
    settings.cleanAperture = track.formatFacts.cleanAperture;
    settings.pixelAspectRatio = track.formatFacts.pixelAspectRatio;
    settings.fullRange = track.formatFacts.fullRange;
    settings.timeScale = track.timeRange.duration.isValid() ? track.timeRange.duration.timeScale : 30;
    settings.expectedFrameRate = track.nominalFrameRate > 0 ? track.nominalFrameRate : 30;
    return settings;
}

Transcoder::Transcoder(QString outputUrl, media::Asset asset,
                       std::shared_ptr<SerialQueue> mainSerializationQueue,
                       std::shared_ptr<SerialQueue> rwVideoSerializationQueue,
                       std::shared_ptr<BatchSemaphore> semaphore,
                       std::shared_ptr<TranscoderOwner> appDelegate, float transcoderQuality)
    : outputUrl_(std::move(outputUrl)), temporaryUrl_(temporaryOutputPath(outputUrl_)),
      asset_(std::move(asset)), mainSerializationQueue_(std::move(mainSerializationQueue)),
      rwVideoSerializationQueue_(std::move(rwVideoSerializationQueue)), semaphore_(std::move(semaphore)),
      appDelegate_(std::move(appDelegate)), transcoderQuality_(transcoderQuality) {}

// Nothing else runs a job's work once its destructor runs: every block of the job holds a strong
// reference while it runs, or finds its weak one expired. A copy block that the writer's feeding thread
// left on the RW queue is one of the latter. The writer goes first (it cancels writing when it was not
// finished and joins its threads), then the reader.
Transcoder::~Transcoder() {
    std::unique_ptr<media::AssetWriter> writer;
    std::unique_ptr<media::AssetReader> reader;
    {
        std::lock_guard lock(jobMutex_);
        writer = std::move(assetWriter_);
        reader = std::move(assetReader_);
    }
    writer.reset();
    reader.reset();
    if (!stopped_.exchange(true)) {
        QFile::remove(temporaryUrl_);
        appDelegate_->transcoderStopped(*this);
    }
}

QString Transcoder::error() const {
    std::lock_guard lock(jobMutex_);
    return error_;
}

void Transcoder::setError(const QString& error) {
    if (error_.isEmpty()) {
        error_ = error;
    }
}

QString Transcoder::assetDescription() const {
    return QStringLiteral("<Asset %1>").arg(urlText(QString::fromStdString(asset_.path())));
}

void Transcoder::start() {
    qCDebug(lcTranscoding).noquote() << assetDescription() << "re-encoding started";
    // The asset was opened by the submitter, so its tracks are known already.
    mainSerializationQueue_->async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->prepareAndStart();
        }
    });
}

void Transcoder::prepareAndStart() {
    std::unique_lock lock(jobMutex_);
    if (ended_) {
        return;
    }
    qCDebug(lcTranscoding).noquote() << "starting" << urlText(outputUrl_);
    const media::MediaTime duration = asset_.duration();
    const media::AssetTrack* track = firstVideoTrack(asset_);
    if (asset_.tracks().empty() || track == nullptr) {
        // A zero-byte or cut-off file: counted as a failed job so the batch still ends.
        setError(QCoreApplication::translate("Transcoder", "no video track in %1")
                     .arg(QString::fromStdString(asset_.path())));
        lock.unlock();
        finish(false);
        return;
    }
    // A file already under the output's name stays until the finished one is renamed over it. A
    // leftover of a run that was killed (or a link put under the temporary name) goes, and the writer
    // gets a file made new here, so that it never writes through a link.
    QString created;
    if (!platform::removeFile(temporaryUrl_) || !platform::createNewFile(temporaryUrl_, &created)) {
        setError(created.isEmpty()
                     ? QCoreApplication::translate("Transcoder", "could not write %1").arg(temporaryUrl_)
                     : created);
        lock.unlock();
        finish(false);
        return;
    }
    trackID_ = track->trackID;
    nominalFrameRate_ = track->nominalFrameRate;
    totalFrames_ = expectedFrameCount(duration, nominalFrameRate_);

    QString error;
    const bool running = setUpReaderAndWriter(outputUrl_) && startReadingAndWriting(error);
    if (running) {
        return;
    }
    setError(error.isEmpty() ? QCoreApplication::translate("Transcoder", "could not start reading or writing")
                             : error);
    lock.unlock();
    finish(false);
}

bool Transcoder::setUpReaderAndWriter(const QString&) {
    const media::AssetTrack* track = firstVideoTrack(asset_);
    if (track == nullptr) {
        return false;
    }
    assetReader_ = std::make_unique<media::AssetReader>(asset_, track->trackID);
    // Read from the source's packets, not from decoded frames: the decoder hands on only messages
    // with a proper 16-byte identifier, which the car's short ones need not have.
    telemetry_ = telemetry::readFileTelemetryPayloads(asset_.path());
    trackStart_ = track->timeRange.start;
    const media::VideoOutputSettings settings = transcodeOutputSettings(*track, transcoderQuality_);
    qCDebug(lcTranscoding).noquote() << "video settings:" << describeSettings(settings);
    assetWriter_ = std::make_unique<media::AssetWriter>(temporaryUrl_.toStdString(), settings);
    return true;
}

bool Transcoder::startReadingAndWriting(QString& error) {
    if (!assetReader_->startReading()) {
        error = QString::fromStdString(assetReader_->error());
        qCWarning(lcTranscoding).noquote() << "Could not read" << urlText(outputUrl_) << ":" << error;
        return false;
    }
    if (!assetWriter_->startWriting()) {
        error = QString::fromStdString(assetWriter_->error());
        return false;
    }
    assetWriter_->startSessionAtSourceTime(media::MediaTime::zero());
    videoFinished_ = false;
    frameCounter_ = 0;
    // A weak reference: the feeding thread may leave a block queued on the RW queue when writing stops,
    // and that block may run after the job is gone. While it copies, it holds the job.
    assetWriter_->requestMediaDataWhenReady(
        [queue = rwVideoSerializationQueue_](std::function<void()> block) { queue->async(std::move(block)); },
        [weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                self->copySamples();
            }
        });
    return true;
}

void Transcoder::copySamples() {
    std::lock_guard lock(jobMutex_);
    if (videoFinished_ || ended_ || !assetWriter_) {
        return;
    }
    bool done = false;
    for (;;) {
        if (ended_) {
            return; // cancelled; the clean-up stops the writer
        }
        if (!assetWriter_->isReadyForMoreMediaData()) {
            if (!done && assetWriter_->status() == media::AssetWriterStatus::writing) {
                return; // called again when there is room
            }
            break;
        }
        if (done) {
            break;
        }
        std::optional<media::DecodedFrame> frame = assetReader_->copyNextFrame();
        // A frame once read is never dropped: wait for room rather than hand it back.
        if (!assetWriter_->waitUntilReadyForMoreMediaData()) {
            done = true;
        } else if (!frame) {
            const bool damaged = assetReader_->status() == media::AssetReaderStatus::failed;
            if (damaged && frameCounter_ < totalFrames_.value_or(0)) {
                restartReader(frameCounter_ + 1);
            } else {
                qCDebug(lcTranscoding) << "no further frame";
                done = true;
            }
        } else if (!assetWriter_->append(frame->picture.get(), frame->time, telemetryAt(frame->time))) {
            done = true;
        }
        ++frameCounter_;
    }
    if (!videoFinished_) {
        videoFinished_ = true;
        assetWriter_->markAsFinished();
    }
    mainSerializationQueue_->async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->completeAfterCopy();
        }
    });
}

media::UserDataMessages Transcoder::telemetryAt(media::MediaTime readerTime) const {
    if (!telemetry_.hasTelemetry)
        return {};
    const std::span<const std::uint8_t> payload = telemetry_.payloadAt(readerTime + trackStart_);
    return {{payload.begin(), payload.end()}};
}

void Transcoder::restartReader(std::int64_t frameNumber) {
    qCDebug(lcTranscoding) << "restarting the reader at frame" << frameNumber;
    auto reader = std::make_unique<media::AssetReader>(asset_, trackID_);
    const std::int32_t scale = asset_.duration().timeScale;
    const double startSeconds =
        nominalFrameRate_ > 0 ? frameNumber / static_cast<double>(nominalFrameRate_) : 0;
    const media::MediaTime start = media::MediaTime::fromSeconds(startSeconds, scale);
    const media::MediaTime length =
        media::MediaTime::fromSeconds(asset_.duration().seconds() - startSeconds, scale);
    reader->setTimeRange({start, length});
    // The frame that could not be read is skipped; the copy goes on from the next one.
    reader->startReading();
    assetReader_ = std::move(reader);
}

void Transcoder::completeAfterCopy() {
    std::unique_lock lock(jobMutex_);
    if (ended_) {
        return;
    }
    if (assetReader_->status() == media::AssetReaderStatus::failed) {
        setError(QString::fromStdString(assetReader_->error()));
        lock.unlock();
        finish(false);
        return;
    }
    // The job ends when the writer reports the file finished, by the writer's outcome at that moment.
    assetWriter_->finishWriting([weak = weak_from_this(), queue = mainSerializationQueue_] {
        queue->async([weak] {
            if (auto self = weak.lock()) {
                self->writerFinished();
            }
        });
    });
}

void Transcoder::writerFinished() {
    std::unique_lock lock(jobMutex_);
    if (ended_) {
        return;
    }
    bool success = assetWriter_->status() == media::AssetWriterStatus::completed;
    if (!success) {
        setError(QString::fromStdString(assetWriter_->error()));
    } else if (std::rename(QFile::encodeName(temporaryUrl_).constData(),
                           QFile::encodeName(outputUrl_).constData()) != 0) {
        setError(QCoreApplication::translate("Transcoder", "could not rename %1 to %2")
                     .arg(temporaryUrl_, outputUrl_));
        success = false;
    }
    lock.unlock();
    finish(success);
}

void Transcoder::finish(bool success) {
    if (ended_.exchange(true)) {
        return; // ended already: by its own completion, or by a cancel
    }
    qCDebug(lcTranscoding).noquote() << assetDescription() << "re-encoding finished";
    if (success) {
        qCDebug(lcTranscoding).noquote() << "finishing" << urlText(outputUrl_);
        if (!stopped_.exchange(true)) {
            appDelegate_->transcoderStopped(*this);
        }
    } else {
        qCWarning(lcTranscoding).noquote() << "Could not re-encode" << urlText(outputUrl_);
        mainSerializationQueue_->async([weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                self->stopAndCleanUp();
            }
        });
    }
    semaphore_->signal();
    postToMainThread(
        [self = shared_from_this(), success] { self->appDelegate_->transcoderEnded(*self, success); });
}

void Transcoder::stopAndCleanUp() {
    {
        std::lock_guard lock(jobMutex_);
        if (assetReader_) {
            assetReader_->cancelReading();
        }
        if (assetWriter_) {
            assetWriter_->cancelWriting();
        }
        QFile::remove(temporaryUrl_);
        if (error_.isEmpty()) {
            error_ = QCoreApplication::translate("Transcoder", "cancelled");
        }
    }
    if (!stopped_.exchange(true)) {
        appDelegate_->transcoderStopped(*this);
    }
}

} // namespace camdeck
