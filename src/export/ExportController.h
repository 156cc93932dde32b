// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs an export from the chosen destination to the finished file: builds the movie, hands it to the
// media layer's export session, polls its progress every 0.1 s and acts on its final status. A failed
// export hands its source files over for re-encoding; the export then runs again on the re-encoded
// "-transcoded" files, and the files that batch wrote (those exact paths, nothing else) are deleted
// once that export has ended, however it ended. An export on re-encoded files that fails again is reported as
// failed; it is not re-encoded a second time. An earlier file at the destination is replaced only by the
// finished movie (see media::runExport); it is never deleted first.
//
// Main thread only. The window's sheets and the command line drive it through the same calls and
// callbacks.

#include "export/ExportComposition.h"
#include "export/ExportVideoState.h"
#include "telemetry/MovieTelemetry.h"

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace camdeck {

namespace media {
class Composition;
class ExportSession;
} // namespace media

enum class ExportOutcome { completed, failed, cancelled };

// All called on the main thread; any may be empty.
struct ExportCallbacks {
    std::function<void()> pausePlayback;
    std::function<void(const QString& status)> showProgressSheet; // "Exporting trip.mp4...", bar at 0
    std::function<void(double percent)> setProgress;
    std::function<void()> endProgressSheet;
    // The movie could not be built (no footage found): no session runs; the sheet stays until Cancel.
    std::function<void()> nothingToExport;
    // A failed export's source files, each listed once, to be re-encoded before the export runs again.
    std::function<void(const std::vector<QString>& sources)> transcodeForExport;
    // Just before exportEnded of a completed export that was to write its telemetry beside it
    // (ExportVideoState::telemetryFile): whether it was written, and why not.
    std::function<void(telemetry::SidecarOutcome outcome, const QString& error)> telemetryFileEnded;
    std::function<void(ExportOutcome outcome, const QString& error)> exportEnded;
};

class ExportController {
public:
    ExportController(ExportVideoState& state, ExportCallbacks callbacks = {});
    ~ExportController();
    ExportController(const ExportController&) = delete;
    ExportController& operator=(const ExportController&) = delete;

    void setCallbacks(ExportCallbacks callbacks) { callbacks_ = std::move(callbacks); }

    // Makes the export session for a movie; the media layer's session unless replaced (tests replace it).
    using SessionFactory = std::function<std::shared_ptr<media::ExportSession>(media::Composition composition,
                                                                               std::string presetName)>;
    void setSessionFactory(SessionFactory factory) { sessionFactory_ = std::move(factory); }

    // What the save panel's completion does with the chosen file: remembers its folder under
    // "DefaultExportLocation" and exports the current video there at `presetName`.
    void exportCurrentVideo(const QString& destination, const QString& presetName);
    // The same without touching the settings (the command line).
    void exportTo(const QString& destination, const QString& presetName);
    // The export driver; false when no movie could be built and so no session was started.
    bool startExport();
    // Runs the export again on the re-encoded files (after a re-encoding batch for this export).
    // `reencoded`: the files that batch wrote; the only ones deleted once this export has ended.
    bool exportTranscoded(const std::vector<QString>& reencoded = {});
    void exportCompleted();
    void exportFailed(const QString& error);
    void cancelExport();
    void updateProgressBar();

    const std::optional<QString>& exportingTo() const { return exportingTo_; }
    const QString& presetName() const { return presetName_; }
    bool isExporting() const;
    bool progressTimerActive() const { return exporterTimer_.isActive(); }
    double progressPercent() const { return progressPercent_; }
    const std::shared_ptr<media::ExportSession>& exporter() const { return exporter_; }

private:
    struct TelemetryFileResult {
        telemetry::SidecarOutcome outcome = telemetry::SidecarOutcome::written;
        QString error;
    };
    void handleExportStatus(const std::shared_ptr<media::ExportSession>& session,
                            const std::optional<TelemetryFileResult>& telemetryFile);
    void deleteTranscodedSources(const media::ExportSession& session);

    ExportVideoState& state_;
    ExportCallbacks callbacks_;
    SessionFactory sessionFactory_;
    std::shared_ptr<media::ExportSession> exporter_;
    QTimer exporterTimer_;
    std::optional<QString> exportingTo_;
    std::set<QString> reencodedFiles_; // written by this export's re-encoding batch
    QString presetName_;
    double progressPercent_ = 0;
};

// The source files of every segment of an exported composition, in track and segment order.
std::vector<QString> exportSourceFiles(const media::Composition& composition);

} // namespace camdeck
