// SPDX-License-Identifier: GPL-3.0-or-later
// camdeck-cli transcode FOLDER --video URL [--quality MBPS] [--verbose]
// Re-encodes one video's camera files in place to HEVC, keeping the recorded files in the "-original"
// folder beside it, as the window's transcode command does. A batch of this video that was interrupted
// earlier (killed, or cut off by a power cut) is finished or undone first (as `recover` does), then the
// video is re-encoded.
#include "Commands.h"
#include "JobProgress.h"
#include "TerminalText.h"
#include "transcoding/BatchJournal.h"
#include "transcoding/TranscodeController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <optional>

namespace camdeck::cli {

namespace {

// Re-encodes one video by driving TranscodeController from the command line. An interrupted batch
// of the same video is dealt with first, then the video is looked up, and the controller's work
// runs inside the Qt event loop. Its callbacks feed the progress display, and batchEnded turns the
// result into messages and an exit status and then ends the loop. They capture locals of
// runTranscodeCommand by reference, which holds because that function stays in exec() meanwhile.
const char* const transcodeUsage =
    "usage: camdeck-cli transcode FOLDER --video URL [--quality MBPS] [--verbose]\n";

// `quality` is in Mbit/s and, when given, lies within 0.1 to 100 once parsed.
struct TranscodeOptions {
    QString folder;
    QString video;
    float quality = defaultTranscodeQuality;
    bool verbose = false;
};

std::optional<TranscodeOptions> parseOptions(const QStringList& arguments) {
    TranscodeOptions options;
    bool haveFolder = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // One check for both options that take a value, so each ++i below stays inside the list.
        const bool takesValue =
            argument == QLatin1StringView("--video") || argument == QLatin1StringView("--quality");
        if (takesValue && i + 1 >= arguments.size()) {
            std::fprintf(stderr, "camdeck-cli transcode: %s needs a value\n",
                         printable(argument).constData());
            return std::nullopt;
        }
        if (argument == QLatin1StringView("--video")) {
            options.video = arguments[++i];
        } else if (argument == QLatin1StringView("--quality")) {
            bool ok = false;
            options.quality = arguments[++i].toFloat(&ok);
            // isfinite() is needed for NaN, which compares false with both bounds and would
            // otherwise pass. The bounds themselves are accepted.
            if (!ok || !std::isfinite(options.quality) || options.quality < 0.1f ||
                options.quality > 100.0f) {
                std::fprintf(stderr, "camdeck-cli transcode: bad quality %s (Mbit/s, 0.1 to 100)\n",
                             printable(arguments[i]).constData());
                return std::nullopt;
            }
        } else if (argument == QLatin1StringView("--verbose")) {
            options.verbose = true;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            std::fprintf(stderr, "camdeck-cli transcode: unknown option %s\n",
                         printable(argument).constData());
            return std::nullopt;
        } else if (haveFolder) {
            std::fputs("camdeck-cli transcode: only one FOLDER may be given\n", stderr);
            return std::nullopt;
        } else {
            options.folder = argument;
            haveFolder = true;
        }
    }
    if (!haveFolder || options.video.isEmpty()) {
        std::fputs("camdeck-cli transcode: FOLDER and --video are required\n", stderr);
        return std::nullopt;
    }
    return options;
}

} // namespace

int runTranscodeCommand(const QStringList& arguments) {
    const auto options = parseOptions(arguments);
    if (!options) {
        std::fputs(transcodeUsage, stderr);
        return usageExitStatus;
    }
    if (options->verbose) {
        verboseDiagnostics();
    } else {
        quietDiagnostics();
    }
    // The video's footage folder: the event folder, or the folder of the loose Recent Clips files. An
    // interrupted batch may have left it missing (moved aside, not yet made again).
    const QString url = QDir::cleanPath(QFileInfo(options->video).absoluteFilePath());
    // The second test covers a footage folder that was moved aside: with /clips/E gone and
    // /clips/E-original present, /clips/E still counts as a folder. A URL that matches neither is
    // taken as a loose file, and its parent becomes the footage folder.
    const bool folderUrl = QFileInfo(url).isDir() || QFileInfo(url + QStringLiteral("-original")).isDir();
    const QString footage = folderUrl ? url : QFileInfo(url).path();
    // Runs before findVideo, because the scan could not find a video whose folder is still moved
    // aside. Only a failed recovery stops the command; after a finished or undone batch it goes on
    // to the re-encoding.
    if (const auto recovered = recoverBatchOf({footage, footage + QStringLiteral("-original")})) {
        std::fprintf(stderr, "camdeck-cli transcode: %s\n", printable(recovered->line).constData());
        if (recovered->outcome == RecoveredBatch::Outcome::failed) {
            return failureExitStatus;
        }
    }
    const TableRowPtr row = findVideo(QStringLiteral("transcode"), options->folder, options->video);
    if (!row) {
        return usageExitStatus;
    }

    // Starts as failure, so a loop that ends without batchEnded does not report success.
    int exitStatus = failureExitStatus;
    ProgressOutput progress(QStringLiteral("Transcoding..."));
    TranscodeController transcoder;
    TranscodeCallbacks callbacks;
    callbacks.showProgressSheet = [&] { progress.setPercent(0); };
    callbacks.setStatus = [&](const QString& status) { progress.setLabel(status); };
    callbacks.setProgress = [&](double percent) { progress.setPercent(percent); };
    callbacks.batchEnded = [&](const TranscodeBatchResult& result) {
        // Ends the bar's line first, as the messages below would otherwise run on behind it.
        progress.finish();
        for (const QString& failure : result.failures) {
            std::fprintf(stderr, "camdeck-cli transcode: failed: %s\n", printable(failure).constData());
        }
        // The order of the branches sets which outcome is reported: a cancel comes before a
        // message, and a message before the count of failed files. Success needs all three to be
        // absent, while the single failures above are listed in each case.
        if (result.cancelled) {
            std::fprintf(stderr, "camdeck-cli transcode: cancelled; %s\n",
                         result.restored ? "the recorded files are back in their folder"
                                         : "the recorded files stay in the -original folder");
            exitStatus = failureExitStatus;
        } else if (!result.message.isEmpty()) {
            std::fprintf(stderr, "camdeck-cli transcode: %s\n", printable(result.message).constData());
            exitStatus = failureExitStatus;
        } else if (result.failedJobs > 0) {
            std::fprintf(stderr, "camdeck-cli transcode: %d of %d files could not be re-encoded\n",
                         result.failedJobs, result.totalJobs);
            exitStatus = failureExitStatus;
        } else {
            std::fprintf(stdout, "re-encoded %d files; the recorded files are in %s\n", result.totalJobs,
                         printable(transcoder.transcodeOriginalUrl()).constData());
            exitStatus = successExitStatus;
        }
        // Makes the exec() below return.
        QCoreApplication::exit(exitStatus);
    };
    transcoder.setCallbacks(callbacks);
    // An interrupt only asks the controller to cancel; the loop keeps running until batchEnded
    // ends it, so the state of the recorded files still gets reported.
    onInterrupt([&] { transcoder.cancelTranscodeProgressButtonClick(); });

    // Queued so that the batch starts once exec() is running. QCoreApplication::exit() has no
    // effect before that, so a batch that ended at once in a direct call would leave the loop
    // waiting for good.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { transcoder.transcodeCurrentVideo(*row, options->quality); },
        Qt::QueuedConnection);
    QCoreApplication::exec();
    std::fflush(stdout);
    return exitStatus;
}

} // namespace camdeck::cli
