// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcoding/TranscodeController.h"

#include "library/MinuteList.h"
#include "transcoding/BatchJournal.h"
#include "transcoding/BatchSemaphore.h"
#include "transcoding/MainThread.h"
#include "transcoding/SerialQueue.h"
#include "transcoding/Transcoder.h"
#include "transcoding/TranscodingLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace camdeck {

// One batch: its resources, its jobs and the bookkeeping that lets a cancel wait until no job touches a
// file any more. Jobs report here; what they report reaches the controller on the main thread.
struct TranscodeController::Batch : TranscoderOwner {
    TranscodeController* controller = nullptr; // cleared when the controller goes away
    bool forExport = false;
    float quality = defaultTranscodeQuality;
    std::vector<TranscodeJobPlan> jobs;
    InPlaceFolders folders;
    bool switched = false; // in place: the footage folder was moved aside by this batch

    std::shared_ptr<BatchSemaphore> semaphore = std::make_shared<BatchSemaphore>(transcodeSlots);
    std::shared_ptr<SerialQueue> mainSerializationQueue =
        std::make_shared<SerialQueue>("Serialization Queue");
    std::shared_ptr<SerialQueue> rwVideoSerializationQueue =
        std::make_shared<SerialQueue>("RW Video Serialization Queue");

    std::atomic<bool> canceled = false;
    bool ended = false; // main thread: batchFinished ran, or the cancel ended it
    TranscodeBatchResult result;

    std::mutex mutex;
    std::condition_variable changed;
    int liveJobs = 0;
    bool submitting = true;

    void transcoderEnded(const Transcoder& job, bool success) override {
        if (controller != nullptr) {
            controller->jobEnded(*this, job, success);
        }
    }
    void transcoderStopped(const Transcoder&) override {
        {
            std::lock_guard lock(mutex);
            --liveJobs;
        }
        changed.notify_all();
    }
    void submissionEnded() {
        {
            std::lock_guard lock(mutex);
            submitting = false;
        }
        changed.notify_all();
    }
    // Blocks until nothing is submitted any more and every job made has stopped touching its files.
    void waitUntilQuiet() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !submitting && liveJobs == 0; });
    }
    // In place, once quiet: deletes everything the batch wrote (whatever cameras the video has: the
    // plan's every output) and gives the recordings their folder back; then the journal goes. When that
    // cannot be done, the journal stays with the recordings in the originals folder, so that a later
    // recovery can try again.
    void putBack() {
        std::vector<QString> written;
        for (const TranscodeJobPlan& job : jobs) {
            written.push_back(job.destination);
        }
        result.restored = restoreOriginals(folders, written);
        if (result.restored) {
            removeBatchJournal(folders.footageFolder);
        }
    }
};

namespace {

bool onMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace

TranscodeController::TranscodeController(TranscodeCallbacks callbacks) : callbacks_(std::move(callbacks)) {}

TranscodeController::~TranscodeController() {
    if (isRunning()) {
        cancelTranscodeProgressButtonClick();
    }
    if (batch_) {
        batch_->semaphore->cancel();
    }
    joinWorkers();
    if (batch_) {
        batch_->controller = nullptr;
    }
    currentTranscoders_.clear();
}

void TranscodeController::joinWorkers() {
    if (submitter_.joinable()) {
        submitter_.join();
    }
    if (restorer_.joinable()) {
        restorer_.join();
    }
}

bool TranscodeController::isRunning() const {
    return batch_ && !batch_->ended;
}

bool TranscodeController::transcodingCanceled() const {
    return batch_ && batch_->canceled;
}

const std::vector<TranscodeJobPlan>& TranscodeController::jobs() const {
    static const std::vector<TranscodeJobPlan> none;
    return batch_ ? batch_->jobs : none;
}

std::shared_ptr<TranscodeController::Batch>
TranscodeController::makeBatch(bool forExport, std::vector<TranscodeJobPlan> jobs, float quality) {
    if (batch_) {
        batch_->semaphore->cancel();
    }
    joinWorkers();
    if (batch_) {
        batch_->controller = nullptr; // late reports of an older batch count nowhere
    }
    auto batch = std::make_shared<Batch>();
    batch->controller = this;
    batch->forExport = forExport;
    batch->quality = quality;
    batch->jobs = std::move(jobs);
    batch->result.forExport = forExport;
    batch->result.totalJobs = static_cast<int>(batch->jobs.size());
    batch_ = batch;
    transcodingForExport_ = forExport;
    currentTranscoders_.clear();
    totalTranscodeCount_ = static_cast<int>(batch->jobs.size());
    currentTranscodeCount_ = 0;
    return batch;
}

void TranscodeController::transcodeCurrentVideo(const TableRow& currentRow, float quality) {
    if (isRunning()) {
        return;
    }
    if (callbacks_.pausePlayback) {
        callbacks_.pausePlayback();
    }
    if (callbacks_.showProgressSheet) {
        callbacks_.showProgressSheet();
    }
    const InPlaceFolders folders = inPlaceFolders(currentRow);
    transcodeDestinationUrl_ = folders.footageFolder;
    transcodeOriginalUrl_ = folders.originalsFolder;
    const std::optional<MinuteList> minutes = minuteList(currentRow, secondsFormatIndex);
    if (!minutes) {
        endWithoutJobs(
            makeBatch(false, {}, quality),
            QCoreApplication::translate("TranscodeController", "This video has no footage to re-encode."));
        return;
    }
    const InPlacePlan plan = inPlacePlan(*minutes, folders, folders.footageFolder, FileNameFormatters());
    auto batch = makeBatch(false, plan.jobs, quality);
    batch->folders = folders;
    hasBackVideo_ = plan.hasBackVideo;
    if (plan.jobs.empty()) {
        endWithoutJobs(batch, QCoreApplication::translate("TranscodeController",
                                                          "No camera files of this video were found."));
        return;
    }
    // The journal first: it goes along with the folder's move, so a batch killed from here on is
    // found, and finished or undone, by the next recovery.
    QString journalError;
    if (!writeBatchJournal(folders.footageFolder, batchJournal(folders, plan.jobs), journalError)) {
        endWithoutJobs(batch,
                       QCoreApplication::translate("TranscodeController", "Could not start re-encoding: %1.")
                           .arg(journalError));
        return;
    }
    // Re-encoding into the folder that still holds the recorded files could replace them, so a folder
    // that cannot be moved aside stops the batch before anything is written.
    if (!switchToOriginals(folders)) {
        removeBatchJournal(folders.footageFolder);
        endWithoutJobs(batch,
                       QCoreApplication::translate("TranscodeController", "Could not move %1 aside to %2.")
                           .arg(folders.footageFolder, folders.originalsFolder));
        return;
    }
    batch->switched = true;
    startSubmitting(batch);
}

void TranscodeController::transcodeForExport(const std::vector<QString>& urls) {
    if (!onMainThread()) {
        postToMainThread([this, urls] { transcodeForExport(urls); });
        return;
    }
    if (isRunning()) {
        return;
    }
    auto batch = makeBatch(true, exportTranscodeJobs(urls), defaultTranscodeQuality);
    if (callbacks_.pausePlayback) {
        callbacks_.pausePlayback();
    }
    if (callbacks_.showProgressSheet) {
        callbacks_.showProgressSheet();
    }
    if (batch->jobs.empty()) {
        endWithoutJobs(batch, QCoreApplication::translate("TranscodeController",
                                                          "The export has no source files to re-encode."));
        return;
    }
    startSubmitting(batch);
}

void TranscodeController::startSubmitting(const std::shared_ptr<Batch>& batch) {
    submitter_ = std::thread(submitTranscodeJobs, batch);
}

// The submission loop, on a thread of its own: opens each source, waits for a free slot, and has the
// main thread make and start the job there (where a cancel is decided, so none slips past it).
void TranscodeController::submitTranscodeJobs(std::shared_ptr<Batch> batch) {
    for (std::size_t i = 0; i < batch->jobs.size(); ++i) {
        media::Asset asset = media::Asset::open(batch->jobs[i].source.toStdString());
        const QString name = QFileInfo(batch->jobs[i].source).fileName();
        postToMainThread([batch, name] {
            if (batch->controller != nullptr && !batch->canceled && batch->controller->callbacks_.setStatus) {
                batch->controller->callbacks_.setStatus(
                    QCoreApplication::translate("TranscodeController", "Transcoding %1").arg(name));
            }
        });
        if (!batch->semaphore->wait()) {
            break;
        }
        if (batch->canceled) {
            batch->semaphore->signal();
            break;
        }
        postToMainThread([batch, i, asset = std::move(asset)]() mutable {
            if (batch->controller == nullptr || batch->canceled) {
                batch->semaphore->signal(); // the slot taken for a job that is never made
                return;
            }
            batch->controller->startJob(batch, i, std::move(asset));
        });
    }
    batch->submissionEnded();
}

void TranscodeController::startJob(const std::shared_ptr<Batch>& batch, std::size_t index,
                                   media::Asset asset) {
    qCDebug(lcTranscoding) << "job" << index << "submitted";
    {
        std::lock_guard lock(batch->mutex);
        ++batch->liveJobs; // until the job has stopped touching its files
    }
    auto job = std::make_shared<Transcoder>(batch->jobs[index].destination, std::move(asset),
                                            batch->mainSerializationQueue, batch->rwVideoSerializationQueue,
                                            batch->semaphore, batch, batch->quality);
    currentTranscoders_.push_back(job);
    job->start();
}

void TranscodeController::jobEnded(Batch& batch, const Transcoder& job, bool success) {
    if (&batch != batch_.get()) {
        return;
    }
    ++currentTranscodeCount_;
    if (success) {
        batch.result.written.push_back(job.outputUrl());
    }
    if (!success && !batch.canceled) {
        ++batch.result.failedJobs;
        batch.result.failures.push_back(job.outputUrl() + QStringLiteral(": ") + job.error());
    }
    updateTranscodeProgressBar();
    // A cancelled batch is finished by its restore, never here; an in-place one by its settling.
    if (currentTranscodeCount_ == totalTranscodeCount_ && !batch.canceled && !batch.ended) {
        if (batch.forExport || !batch.switched) {
            batchFinished();
        } else {
            batch.ended = true;
            joinWorkers();
            restorer_ = std::thread(&TranscodeController::settleInPlace, this, batch_);
        }
    }
}

void TranscodeController::updateTranscodeProgressBar() {
    if (callbacks_.setProgress && totalTranscodeCount_ > 0) {
        callbacks_.setProgress(static_cast<double>(currentTranscodeCount_) / totalTranscodeCount_ * 100.0);
    }
}

void TranscodeController::batchFinished() {
    batchFinished(batch_);
}

void TranscodeController::batchFinished(const std::shared_ptr<Batch>& batch) {
    batch->ended = true;
    if (callbacks_.endProgressSheet) {
        callbacks_.endProgressSheet();
    }
    if (!batch->forExport && callbacks_.reloadVideo) {
        callbacks_.reloadVideo();
    }
    currentTranscoders_.clear();
    if (callbacks_.batchEnded) {
        callbacks_.batchEnded(batch->result);
    }
    if (batch->forExport && !batch->canceled && callbacks_.startExport) {
        callbacks_.startExport(batch->result.written);
    }
}

void TranscodeController::endWithoutJobs(const std::shared_ptr<Batch>& batch, const QString& message) {
    batch->ended = true;
    batch->submissionEnded();
    batch->result.message = message;
    qCInfo(lcTranscoding).noquote() << message;
    if (callbacks_.endProgressSheet) {
        callbacks_.endProgressSheet();
    }
    if (callbacks_.batchEnded) {
        callbacks_.batchEnded(batch->result);
    }
}

void TranscodeController::cancelTranscodeProgressButtonClick() {
    if (!isRunning()) {
        return;
    }
    auto batch = batch_;
    batch->canceled = true;
    batch->ended = true;
    batch->result.cancelled = true;
    batch->semaphore->cancel();
    for (const auto& job : currentTranscoders_) {
        job->finish(false);
    }
    currentTranscoders_.clear();
    if (callbacks_.endProgressSheet) {
        callbacks_.endProgressSheet();
    }
    restorer_ = std::thread(&TranscodeController::restoreAfterCancel, this, batch);
}

// After a cancel, on a thread of its own: waits until no job writes any more, then (in place) gives the
// recorded footage its folder back. The video is reloaded and the batch reported only after that.
void TranscodeController::restoreAfterCancel(std::shared_ptr<Batch> batch) {
    batch->waitUntilQuiet();
    if (!batch->forExport && batch->switched) {
        batch->putBack();
    }
    postToMainThread([batch] {
        TranscodeController* controller = batch->controller;
        if (controller == nullptr) {
            return;
        }
        if (!batch->forExport && controller->callbacks_.reloadVideo) {
            controller->callbacks_.reloadVideo();
        }
        if (controller->callbacks_.batchEnded) {
            controller->callbacks_.batchEnded(batch->result);
        }
    });
}

void TranscodeController::settleInPlace(std::shared_ptr<Batch> batch) {
    batch->waitUntilQuiet();
    TranscodeBatchResult& result = batch->result;
    if (result.failedJobs == 0) {
        // Every job completed: the re-encoded files stay. They reach the drive before the journal goes.
        QStringList files;
        for (const TranscodeJobPlan& job : batch->jobs) {
            files << QFileInfo(job.destination).fileName();
        }
        syncBatchOutputs(batch->folders.footageFolder, files);
        removeBatchJournal(batch->folders.originalsFolder);
    } else {
        batch->putBack();
        const QString why =
            result.failures.empty() ? QString() : QStringLiteral(" (%1)").arg(result.failures.front());
        result.message =
            result.restored ? QCoreApplication::translate(
                                  "TranscodeController",
                                  "%1 of %2 camera files could not be re-encoded%3. Nothing was changed: the "
                                  "recorded files are back in %4.")
                                  .arg(result.failedJobs)
                                  .arg(result.totalJobs)
                                  .arg(why, batch->folders.footageFolder)
                            : QCoreApplication::translate(
                                  "TranscodeController",
                                  "%1 of %2 camera files could not be re-encoded%3, and %4 could not be put "
                                  "back: the recorded files are intact in %5.")
                                  .arg(result.failedJobs)
                                  .arg(result.totalJobs)
                                  .arg(why, batch->folders.footageFolder, batch->folders.originalsFolder);
        qCWarning(lcTranscoding).noquote() << result.message;
    }
    postToMainThread([batch] {
        TranscodeController* controller = batch->controller;
        if (controller != nullptr) {
            controller->batchFinished(batch);
        }
    });
}

} // namespace camdeck
