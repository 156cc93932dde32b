// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportController.h"

#include "export/ExportLog.h"
#include "export/ExportSizes.h"
#include "media/ExportSession.h"
#include "platform/Settings.h"
#include "telemetry/ExportTelemetry.h"
#include "transcoding/MainThread.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <set>

namespace camdeck {

namespace {

// "the front camera's files cannot be read", "the front and back cameras' files cannot be read": the
// cameras whose files are among `files`; `otherwise` when none is.
QString unreadableCamerasText(const std::vector<QString>& files, const QString& otherwise) {
    QStringList cameras;
    for (const Camera camera : realCameras) {
        const bool unreadable = std::ranges::any_of(files, [camera](const QString& file) {
            return file.endsWith(cameraSuffix(camera)) ||
                   file.endsWith(cameraFileName(camera) + QStringLiteral("-transcoded.mp4"));
        });
        if (unreadable)
            cameras << cameraFileName(camera).replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    if (cameras.isEmpty())
        return otherwise;
    if (cameras.size() == 1)
        return QCoreApplication::translate("ExportController", "the %1 camera's files cannot be read")
            .arg(cameras.front());
    const QString last = cameras.takeLast();
    return QCoreApplication::translate("ExportController", "the %1 and %2 cameras' files cannot be read")
        .arg(cameras.join(QStringLiteral(", ")), last);
}

} // namespace

std::vector<QString> exportSourceFiles(const media::Composition& composition) {
    std::vector<QString> sources;
    for (const media::CompositionTrack& track : composition.tracks()) {
        for (const media::CompositionSegment& segment : track.segments()) {
            if (!segment.isEmpty()) {
                sources.push_back(QString::fromStdString(segment.sourcePath));
            }
        }
    }
    return sources;
}

ExportController::ExportController(ExportVideoState& state, ExportCallbacks callbacks)
    : state_(state), callbacks_(std::move(callbacks)) {
    exporterTimer_.setInterval(100);
    QObject::connect(&exporterTimer_, &QTimer::timeout, [this] { updateProgressBar(); });
}

ExportController::~ExportController() {
    exporterTimer_.stop();
    if (exporter_) {
        exporter_->cancelExport();
    }
}

bool ExportController::isExporting() const {
    if (!exporter_) {
        return false;
    }
    const media::ExportSessionStatus status = exporter_->status();
    return status == media::ExportSessionStatus::waiting || status == media::ExportSessionStatus::exporting;
}

void ExportController::exportCurrentVideo(const QString& destination, const QString& presetName) {
    platform::Settings().setValue(platform::Setting::defaultExportLocation, QFileInfo(destination).path());
    exportTo(destination, presetName);
}

void ExportController::exportTo(const QString& destination, const QString& presetName) {
    state_.transcodingForExport = false;
    reencodedFiles_.clear();
    if (callbacks_.pausePlayback) {
        callbacks_.pausePlayback();
    }
    exportingTo_ = destination;
    presetName_ = presetName;
    if (!destination.isEmpty()) {
        startExport();
    }
}

bool ExportController::exportTranscoded(const std::vector<QString>& reencoded) {
    state_.transcodingForExport = true;
    reencodedFiles_ = std::set<QString>(reencoded.begin(), reencoded.end());
    return startExport();
}

bool ExportController::startExport() {
    if (!exportingTo_) {
        return false;
    }
    progressPercent_ = 0;
    exporterTimer_.start();
    if (callbacks_.showProgressSheet) {
        callbacks_.showProgressSheet(
            QCoreApplication::translate("camdeck::ExportController", "Exporting %1...")
                .arg(QFileInfo(*exportingTo_).fileName()));
    }
    if (callbacks_.setProgress) {
        callbacks_.setProgress(0);
    }
    if (exporter_) {
        exporter_->cancelExport(); // the sheet of the previous export has ended; so has its session
    }
    // An earlier movie at the destination stays until the new one, finished, is renamed over it.
    ExportComposer composer(state_);
    std::optional<ExportMovie> movie = composer.buildExportComposition(state_.currentlyPlayingVideo);
    if (!movie) {
        exporter_.reset();
        if (callbacks_.nothingToExport) {
            callbacks_.nothingToExport();
        }
        return false;
    }
    // Not one picture to show (every file of the camera, or of them all, unreadable): a movie of
    // nothing but cards would serve nobody.
    if (!hasFootage(*movie->composition)) {
        exporterTimer_.stop();
        if (callbacks_.endProgressSheet)
            callbacks_.endProgressSheet();
        if (callbacks_.exportEnded)
            callbacks_.exportEnded(
                ExportOutcome::failed,
                unreadableCamerasText(
                    state_.unreadableFiles,
                    QCoreApplication::translate("ExportController", "no camera file can be read")));
        return false;
    }
    // The sizes depend on the canvas, which the footage decides (four or six cameras, a back camera).
    const media::VideoSize canvas = movie->videoComposition.renderSize;
    const std::vector<ExportSizeChoice> sizes = exportSizeChoices(
        canvas, state_.currentlyPlayingVideo == Camera::all ? state_.layout : ExportLayoutKind::grid);
    const std::optional<ExportSizeChoice> size = state_.sizeName.isEmpty()
                                                     ? exportSizeNamed(sizes, presetName_)
                                                     : exportSizeOfSize(sizes, state_.sizeName);
    // A preset that names no size choice (tests' unknown ones) goes to the session as it is.
    const std::string presetName = size ? size->presetName.toStdString() : presetName_.toStdString();
    if (!size && !state_.sizeName.isEmpty()) {
        QStringList offered;
        for (const ExportSizeChoice& choice : sizes)
            if (!choice.hevc)
                offered << choice.sizeName();
        exporterTimer_.stop();
        if (callbacks_.endProgressSheet)
            callbacks_.endProgressSheet();
        if (callbacks_.exportEnded)
            callbacks_.exportEnded(ExportOutcome::failed,
                                   QCoreApplication::translate(
                                       "ExportController", "this video is not exported at %1 (its sizes: %2)")
                                       .arg(state_.sizeName, offered.join(QStringLiteral(", "))));
        return false;
    }
    std::shared_ptr<media::ExportSession> session =
        sessionFactory_ ? sessionFactory_(std::move(*movie->composition), presetName)
                        : std::make_shared<media::ExportSession>(std::move(*movie->composition), presetName);
    if (size) {
        session->setOutputSize(size->size);
        // Another shape than the canvas's (16:9): the canvas fitted inside, black bars around it.
        const double shape =
            double(size->size.width) * canvas.height / (double(size->size.height) * canvas.width);
        if (std::abs(shape - 1) > 0.01)
            movie->videoComposition = fittedInto(std::move(movie->videoComposition), size->size);
    }
    // The damaged-file cards go into their tiles first; the burn-in is drawn over everything.
    media::FrameOverlay cards =
        makeDamagedFileOverlay(std::move(movie->damagedFiles), movie->videoComposition);
    session->setVideoComposition(std::move(movie->videoComposition));
    session->setOutputPath(exportingTo_->toStdString());
    media::FrameOverlay overlay =
        chainedOverlays(std::move(cards),
                        state_.frameOverlay ? state_.frameOverlay(session->asset()) : media::FrameOverlay{});
    if (overlay)
        session->setFrameOverlay(std::move(overlay));
    // Every picture keeps the car's telemetry of the moment it shows, readable by any tool.
    session->setFrameUserData(telemetry::makeExportTelemetry(session->asset()));
    exporter_ = session;
    // The completion runs on the session's thread; the status is handled on the main thread, and only
    // while this session is still the current one.
    std::weak_ptr<media::ExportSession> weak = session;
    // The session outlives its completion (its destructor waits for it), so the raw pointer is safe
    // there; a strong reference could make the completion's own thread destroy the session.
    media::ExportSession* running = session.get();
    session->exportAsynchronously([this, weak, running, telemetryFile = state_.telemetryFile,
                                   movie = *exportingTo_] {
        std::optional<TelemetryFileResult> written;
        switch (running->status()) {
        case media::ExportSessionStatus::completed:
            qCDebug(lcExport) << "export complete";
            // Here, on the export's thread: reading the movie back is a pass over all of it, which the
            // window must not wait for.
            if (telemetryFile) {
                written.emplace();
                written->outcome = telemetry::writeTelemetrySidecar(movie, *telemetryFile, written->error);
            }
            break;
        case media::ExportSessionStatus::failed:
            qCDebug(lcExport) << "export failed";
            break;
        case media::ExportSessionStatus::cancelled:
            qCDebug(lcExport) << "export cancelled";
            break;
        default:
            break;
        }
        postToMainThread([this, weak, written] {
            if (auto current = weak.lock(); current && current == exporter_) {
                handleExportStatus(current, written);
            }
        });
    });
    return true;
}

void ExportController::handleExportStatus(const std::shared_ptr<media::ExportSession>& session,
                                          const std::optional<TelemetryFileResult>& telemetryFile) {
    switch (session->status()) {
    case media::ExportSessionStatus::completed:
        exportCompleted();
        deleteTranscodedSources(*session);
        if (telemetryFile && callbacks_.telemetryFileEnded) {
            callbacks_.telemetryFileEnded(telemetryFile->outcome, telemetryFile->error);
        }
        if (callbacks_.exportEnded) {
            callbacks_.exportEnded(ExportOutcome::completed, {});
        }
        break;
    case media::ExportSessionStatus::failed: {
        const QString error = QString::fromStdString(session->error());
        exportFailed(error);
        if (state_.transcodingForExport || !callbacks_.transcodeForExport) {
            // Already on re-encoded footage: re-encoding once more would not help, and the copies
            // made for this export serve nothing any more.
            deleteTranscodedSources(*session);
            if (callbacks_.exportEnded) {
                callbacks_.exportEnded(ExportOutcome::failed, error);
            }
            break;
        }
        std::vector<QString> sources;
        std::set<QString> seen;
        for (const QString& source : exportSourceFiles(session->asset())) {
            if (seen.insert(source).second) {
                sources.push_back(source);
            }
        }
        if (sources.empty()) {
            // No camera file could be read at all: re-encoding would have nothing to read either.
            if (callbacks_.exportEnded) {
                callbacks_.exportEnded(ExportOutcome::failed,
                                       unreadableCamerasText(state_.unreadableFiles, error));
            }
            break;
        }
        qCDebug(lcExport) << "re-encoding before the export:" << QStringList(sources.begin(), sources.end());
        callbacks_.transcodeForExport(sources);
        break;
    }
    case media::ExportSessionStatus::cancelled:
        exporterTimer_.stop();
        deleteTranscodedSources(*session);
        if (callbacks_.exportEnded) {
            callbacks_.exportEnded(ExportOutcome::cancelled, {});
        }
        break;
    default:
        break;
    }
}

// Only files this export's own re-encoding batch wrote, by their exact paths, and only once the export
// that read them has ended (completed, failed again or cancelled). A path merely containing "-transcoded" (a
// folder named so, say) is never a reason.
void ExportController::deleteTranscodedSources(const media::ExportSession& session) {
    if (!state_.transcodingForExport) {
        return;
    }
    std::set<QString> removed;
    for (const QString& source : exportSourceFiles(session.asset())) {
        if (reencodedFiles_.count(source) != 0 && removed.insert(source).second) {
            QFile::remove(source);
        }
    }
    reencodedFiles_.clear();
}

void ExportController::exportCompleted() {
    exporterTimer_.stop();
    updateProgressBar();
    if (callbacks_.endProgressSheet) {
        callbacks_.endProgressSheet();
    }
}

void ExportController::exportFailed(const QString&) {
    if (exporter_) {
        exporter_->cancelExport();
    }
    exporterTimer_.stop();
    if (callbacks_.endProgressSheet) {
        callbacks_.endProgressSheet();
    }
}

void ExportController::cancelExport() {
    exporterTimer_.stop(); // also when no session was made
    if (callbacks_.endProgressSheet) {
        callbacks_.endProgressSheet();
    }
    if (exporter_) {
        exporter_->cancelExport();
    } else if (callbacks_.exportEnded) {
        callbacks_.exportEnded(ExportOutcome::cancelled, {});
    }
}

void ExportController::updateProgressBar() {
    progressPercent_ = exporter_ ? exporter_->progress() * 100.0 : 0.0;
    if (callbacks_.setProgress) {
        callbacks_.setProgress(progressPercent_);
    }
}

} // namespace camdeck
