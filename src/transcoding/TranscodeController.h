// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Carries a re-encoding batch from the request to its end: in place (the video's folder is moved aside
// to "-original" and its camera files are re-encoded back under their own names) or for a failed
// export (each source file re-encoded once to a "-transcoded" sibling, then the export runs again).
// At most three jobs run at once; every job is counted once; a cancel ends the running jobs, submits no
// more and, in place, gives the recorded footage its folder back.
//
// In place, a batch is all or nothing. Before anything is moved it writes its journal (BatchJournal.h);
// it keeps the re-encoded files only when every job completed (then the journal goes). If any job
// fails, or the batch is cancelled, it puts everything back once no job writes any more: what it wrote
// is deleted and the recordings get their folder name back (then the journal goes); the result says
// why. A batch killed on the way is finished or undone by recoverInterruptedBatches.
//
// Everything here runs on the main thread except the submission loop and the restore after a cancel.
// The window's sheets and the command line drive it through the same calls and callbacks.

#include "library/TableRow.h"
#include "media/Asset.h"
#include "transcoding/FolderSwitch.h"
#include "transcoding/TranscodePlan.h"

#include <QString>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace camdeck {

class Transcoder;

inline constexpr float defaultTranscodeQuality = 5.0f; // Mbit/s; also the quality of export batches

struct TranscodeBatchResult {
    bool forExport = false;
    bool cancelled = false;
    bool restored = false; // in place, after a cancel or a failed job: the originals have their folder back
    int totalJobs = 0;
    int failedJobs = 0;
    std::vector<QString> failures; // "output: why", one per failed job
    std::vector<QString> written;  // the outputs of the jobs that completed, in the order they did
    QString message;               // why a batch ended without running, or was put back; or empty
};

// What the progress sheet (or the command line) shows, and the two follow-ups of a finished batch. All
// are called on the main thread; any may be empty.
struct TranscodeCallbacks {
    std::function<void()> pausePlayback;
    std::function<void()> showProgressSheet; // status "Transcoding...", bar at 0
    std::function<void(const QString&)> setStatus;
    std::function<void(double percent)> setProgress;
    std::function<void()> endProgressSheet;
    std::function<void()> reloadVideo; // in place: load the re-encoded (or restored) footage again
    // For export: export again on the "-transcoded" files; `written` are the files this batch wrote.
    std::function<void(const std::vector<QString>& written)> startExport;
    std::function<void(const TranscodeBatchResult&)> batchEnded; // once per batch, last
};

class TranscodeController {
public:
    explicit TranscodeController(TranscodeCallbacks callbacks = {});
    ~TranscodeController(); // cancels a running batch and waits for its jobs to stop
    TranscodeController(const TranscodeController&) = delete;
    TranscodeController& operator=(const TranscodeController&) = delete;

    void setCallbacks(TranscodeCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    // In place, for the video loaded in the player. `quality` in Mbit/s.
    void transcodeCurrentVideo(const TableRow& currentRow, float quality = defaultTranscodeQuality);
    // For a failed export; may be called from any thread.
    void transcodeForExport(const std::vector<QString>& urls);
    void cancelTranscodeProgressButtonClick();
    void updateTranscodeProgressBar();

    bool isRunning() const;
    bool transcodingForExport() const { return transcodingForExport_; }
    bool transcodingCanceled() const;
    int totalTranscodeCount() const { return totalTranscodeCount_; }
    int currentTranscodeCount() const { return currentTranscodeCount_; }
    const std::vector<std::shared_ptr<Transcoder>>& currentTranscoders() const { return currentTranscoders_; }
    const QString& transcodeOriginalUrl() const { return transcodeOriginalUrl_; }
    const QString& transcodeDestinationUrl() const { return transcodeDestinationUrl_; }
    bool hasBackVideo() const { return hasBackVideo_; }
    // The jobs of the current or last batch, in submission order.
    const std::vector<TranscodeJobPlan>& jobs() const;

private:
    struct Batch;
    friend struct Batch;

    std::shared_ptr<Batch> makeBatch(bool forExport, std::vector<TranscodeJobPlan> jobs, float quality);
    void startSubmitting(const std::shared_ptr<Batch>& batch);
    static void submitTranscodeJobs(std::shared_ptr<Batch> batch);
    void startJob(const std::shared_ptr<Batch>& batch, std::size_t index, media::Asset asset);
    void jobEnded(Batch& batch, const Transcoder& job, bool success);
    void batchFinished();
    void batchFinished(const std::shared_ptr<Batch>& batch);
    void endWithoutJobs(const std::shared_ptr<Batch>& batch, const QString& message);
    void restoreAfterCancel(std::shared_ptr<Batch> batch);
    // In place, once every job has ended without a cancel: on a thread of its own, waits until no job
    // writes any more, then keeps the batch (all jobs completed) or puts everything back.
    void settleInPlace(std::shared_ptr<Batch> batch);
    void joinWorkers();

    TranscodeCallbacks callbacks_;
    std::shared_ptr<Batch> batch_;
    bool transcodingForExport_ = false;
    std::vector<std::shared_ptr<Transcoder>> currentTranscoders_;
    QString transcodeOriginalUrl_;
    QString transcodeDestinationUrl_;
    int totalTranscodeCount_ = 0;
    int currentTranscodeCount_ = 0;
    bool hasBackVideo_ = false;
    std::thread submitter_;
    std::thread restorer_;
};

} // namespace camdeck
