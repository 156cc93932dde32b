// SPDX-License-Identifier: GPL-3.0-or-later
// camdeck-cli export FOLDER (--video URL [--range START-END]... | --from TIME --to TIME) --out FILE
//                    [--camera CAMERA] [--preset ID] [--layout grid|wide|row] [--size WxH] [--fps 30|source]
//                    [--speed N] [--overlay] [--telemetry-file gpx|csv] [--verbose]
// CAMERA: all, front, back, left_repeater (or left), right_repeater (or right), left_pillar, right_pillar.
// Exports one video (whole, or its ranges joined back to back) as the window's export does, including
// the re-encoding and second try after a failed export. Every picture carries the car's telemetry of
// the moment it shows; --telemetry-file also writes it beside the movie (MOVIE.gpx or MOVIE.csv).
#include "Commands.h"
#include "JobProgress.h"
#include "TerminalText.h"
#include "export/ExportComposition.h"
#include "export/ExportController.h"
#include "export/ExportDestination.h"
#include "export/ExportSpan.h"
#include "library/LibraryScan.h"
#include "library/VideoListController.h"
#include "media/ExportPreset.h"
#include "telemetry/BurnInOverlay.h"
#include "telemetry/MovieTelemetry.h"
#include "transcoding/TranscodeController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <optional>

namespace camdeck::cli {

namespace {

// Turns the arguments of one export into an ExportVideoState, runs the export on Qt's event loop
// and reports the outcome as an exit status. What can be judged from the text alone is refused
// while parsing; the video or span, the destination and the ranges are checked next, before the
// export starts. The exporter and the transcoder are joined only by callbacks: a failed export
// hands its sources over, and the re-encoded files come back for the second try. Both work on
// locals of runExportCommand, which stays in the event loop until a callback calls finish.
const char* const exportUsage =
    "usage: camdeck-cli export FOLDER (--video URL [--range START-END]... | --from TIME --to TIME)\n"
    "                          --out FILE [--camera CAMERA] [--preset ID] [--layout grid|wide|row]\n"
    "                          [--size WxH] [--fps 30|source] [--speed N] [--overlay]\n"
    "                          [--telemetry-file gpx|csv] [--verbose]\n"
    "  --layout: grid (2 x 2, or 3 x 2 with the pillar cameras), wide (the front camera across\n"
    "          the top, the others in a row below) or row (all side by side)\n"
    "  --size: WxH, one of the sizes the export panel offers for the video (others are\n"
    "          refused with the list)\n"
    "  --fps: every frame as recorded (source, the default) or 30 frames per second (30)\n"
    "  --speed: a timelapse N times faster than real time (2 to 120); without it, real time\n"
    "  --overlay: burn in date, time and speed\n"
    "  --telemetry-file: save the telemetry beside the movie (MOVIE.gpx or MOVIE.csv)\n"
    "  --from, --to: one movie of every minute recorded from one time to the other\n"
    "          (\"2024-06-01 08:05\", the car's local time as in the file names), Recent Clips\n"
    "          and events alike, each minute once, the gaps between recordings cut out\n"
    "  CAMERA: all, front, back, left_repeater (or left), right_repeater (or right),\n"
    "          left_pillar, right_pillar\n";

// Used here only to print the moments back in messages; parseSpanMoment reads them.
const QString spanMomentFormat = QStringLiteral("yyyy-MM-dd HH:mm");

struct ExportOptions {
    QString folder;
    QString video;
    QDateTime from; // a span across videos, with `to`: the wall clock, held as UTC
    QDateTime to;
    QString out;
    Camera camera = Camera::all;
    // Kept in the order given on the command line; empty means the whole video.
    std::vector<SecondsRange> ranges;
    QString preset = QString::fromLatin1(media::defaultExportPresetName.data(),
                                         static_cast<qsizetype>(media::defaultExportPresetName.size()));
    bool verbose = false;
    bool overlay = false; // date, time and speed burnt into the movie
    ExportFrameRate frameRate = ExportFrameRate::source;
    int speed = 1;
    ExportLayoutKind layout = ExportLayoutKind::grid;
    QString size;
    std::optional<telemetry::TelemetryFileFormat> telemetryFile; // a sidecar beside the movie
};

// The cameras' file names, "all", and the short names "left" and "right" of the repeaters.
std::optional<Camera> parseCamera(const QString& text) {
    return cameraOfName(text);
}

std::optional<SecondsRange> parseRange(const QString& text) {
    // The search starts at index 1 so that a leading minus is not taken for the separator: "-5-10"
    // splits into -5 and 10, and the negative start is then refused.
    const qsizetype dash = text.indexOf(QLatin1Char('-'), 1);
    if (dash < 0) {
        return std::nullopt;
    }
    bool startOk = false;
    bool endOk = false;
    const double start = text.left(dash).toDouble(&startOk);
    const double end = text.mid(dash + 1).toDouble(&endOk);
    if (!startOk || !endOk || !(start >= 0) || !(end > start)) {
        return std::nullopt;
    }
    return SecondsRange{start, end};
}

bool knownPreset(const QString& name) {
    return media::exportPresetNamed(name.toStdString()).has_value();
}

// Reads the arguments in one pass, then checks how they combine. A repeated option overwrites its
// earlier value, except --range, which adds one more range. Every refusal prints its own reason
// before returning nullopt, so the caller has only the usage text to add.
std::optional<ExportOptions> parseOptions(const QStringList& arguments) {
    ExportOptions options;
    bool haveFolder = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // A reference into the list, not to position i: after a branch has advanced i to the
        // value, this still names the option, which the messages for --from and --to rely on.
        const QString& argument = arguments[i];
        // Must list each option whose branch below reads arguments[++i]. An option left out here
        // would read past the end of the list when it comes last.
        const bool takesValue =
            argument == QLatin1StringView("--video") || argument == QLatin1StringView("--out") ||
            argument == QLatin1StringView("--camera") || argument == QLatin1StringView("--range") ||
            argument == QLatin1StringView("--preset") || argument == QLatin1StringView("--fps") ||
            argument == QLatin1StringView("--speed") || argument == QLatin1StringView("--layout") ||
            argument == QLatin1StringView("--size") || argument == QLatin1StringView("--telemetry-file") ||
            argument == QLatin1StringView("--from") || argument == QLatin1StringView("--to");
        // Only the presence of a value is checked, not its form, so "--out -clip.mp4" takes the
        // name with its leading dash.
        if (takesValue && i + 1 >= arguments.size()) {
            std::fprintf(stderr, "camdeck-cli export: %s needs a value\n", printable(argument).constData());
            return std::nullopt;
        }
        if (argument == QLatin1StringView("--video")) {
            options.video = arguments[++i];
        } else if (argument == QLatin1StringView("--out")) {
            options.out = arguments[++i];
        } else if (argument == QLatin1StringView("--camera")) {
            const auto camera = parseCamera(arguments[++i]);
            if (!camera) {
                // i already points at the value here, so arguments[i] is the text that was
                // refused.
                std::fprintf(stderr, "camdeck-cli export: unknown camera %s\n",
                             printable(arguments[i]).constData());
                return std::nullopt;
            }
            options.camera = *camera;
        } else if (argument == QLatin1StringView("--range")) {
            const auto range = parseRange(arguments[++i]);
            if (!range) {
                std::fprintf(stderr,
                             "camdeck-cli export: bad range %s (want START-END in seconds, START < END)\n",
                             printable(arguments[i]).constData());
                return std::nullopt;
            }
            options.ranges.push_back(*range);
        } else if (argument == QLatin1StringView("--preset")) {
            options.preset = arguments[++i];
            // Checked while parsing, so a mistyped name is answered with the list of presets
            // before the folder is scanned.
            if (!knownPreset(options.preset)) {
                QStringList names;
                for (const std::string& name : media::exportPresetNames()) {
                    names << QString::fromStdString(name);
                }
                std::fprintf(stderr, "camdeck-cli export: unknown preset %s (one of: %s)\n",
                             printable(options.preset).constData(),
                             printable(names.join(QStringLiteral(", "))).constData());
                return std::nullopt;
            }
        } else if (argument == QLatin1StringView("--fps")) {
            const auto rate = exportFrameRateNamed(arguments[++i]);
            if (!rate) {
                std::fprintf(stderr, "camdeck-cli export: bad --fps %s (want 30 or source)\n",
                             qPrintable(arguments[i]));
                return std::nullopt;
            }
            options.frameRate = *rate;
        } else if (argument == QLatin1StringView("--layout")) {
            const auto layout = exportLayoutNamed(arguments[++i]);
            if (!layout) {
                std::fprintf(stderr, "camdeck-cli export: unknown layout %s (one of: grid, wide, row)\n",
                             qPrintable(arguments[i]));
                return std::nullopt;
            }
            options.layout = *layout;
        } else if (argument == QLatin1StringView("--from") || argument == QLatin1StringView("--to")) {
            // Both bounds share one branch; the option's name decides below which field receives
            // the moment.
            const QDateTime moment = parseSpanMoment(arguments[++i]);
            if (!moment.isValid()) {
                std::fprintf(stderr,
                             "camdeck-cli export: bad %s %s (want YYYY-MM-DD HH:MM, the car's local time)\n",
                             qPrintable(argument), printable(arguments[i]).constData());
                return std::nullopt;
            }
            (argument == QLatin1StringView("--from") ? options.from : options.to) = moment;
        } else if (argument == QLatin1StringView("--size")) {
            // Taken unchecked, because the sizes on offer depend on the video, which is not known
            // yet.
            options.size = arguments[++i];
        } else if (argument == QLatin1StringView("--speed")) {
            bool ok = false;
            options.speed = arguments[++i].toInt(&ok);
            // The ok flag catches text that is not a number, for which toInt gives 0. Leaving the
            // option out keeps the default of 1, real time.
            if (!ok || options.speed < minimumExportSpeed || options.speed > maximumExportSpeed) {
                std::fprintf(stderr, "camdeck-cli export: bad --speed %s (want %d to %d)\n",
                             qPrintable(arguments[i]), minimumExportSpeed, maximumExportSpeed);
                return std::nullopt;
            }
        } else if (argument == QLatin1StringView("--telemetry-file")) {
            const auto format = telemetry::telemetryFileFormatNamed(arguments[++i]);
            // The shared name lookup also knows json, which this command does not offer, so it is
            // refused like an unknown name.
            if (!format || *format == telemetry::TelemetryFileFormat::json) {
                std::fputs("camdeck-cli export: --telemetry-file takes gpx or csv\n", stderr);
                return std::nullopt;
            }
            options.telemetryFile = format;
        } else if (argument == QLatin1StringView("--overlay")) {
            options.overlay = true;
        } else if (argument == QLatin1StringView("--verbose")) {
            options.verbose = true;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // A lone "-" does not reach this branch; it is taken as the folder's name.
            std::fprintf(stderr, "camdeck-cli export: unknown option %s\n", printable(argument).constData());
            return std::nullopt;
        } else if (haveFolder) {
            std::fputs("camdeck-cli export: only one FOLDER may be given\n", stderr);
            return std::nullopt;
        } else {
            options.folder = argument;
            // A separate flag, because an empty argument also counts as the folder: testing
            // options.folder for emptiness would let a second one replace it.
            haveFolder = true;
        }
    }
    // A bad moment has already been refused, so a valid one means the option was given. One bound
    // is enough to make this a span, which lets the checks below name the missing other one.
    const bool span = options.from.isValid() || options.to.isValid();
    // The first matching case wins, so the order matters. With FOLDER, --out and --from alone,
    // span is true, the first four cases do not apply, and the message is "--from needs --to".
    const char* problem = nullptr;
    if (!haveFolder || options.out.isEmpty() || (options.video.isEmpty() && !span))
        problem = "FOLDER, --out and either --video or --from and --to are required";
    else if (span && !options.video.isEmpty())
        problem = "--from and --to export a span across videos: give them without --video";
    else if (span && !options.ranges.empty())
        problem = "--range selects part of one --video: a span takes only --from and --to";
    else if (span && !options.from.isValid())
        problem = "--to needs --from";
    else if (span && !options.to.isValid())
        problem = "--from needs --to";
    if (problem) {
        std::fprintf(stderr, "camdeck-cli export: %s\n", problem);
        return std::nullopt;
    }
    // Compared only now that both bounds are known to be present. Equal times are refused too,
    // since they enclose nothing.
    if (span && options.to <= options.from) {
        std::fprintf(stderr, "camdeck-cli export: --to %s is not after --from %s\n",
                     qPrintable(options.to.toString(spanMomentFormat)),
                     qPrintable(options.from.toString(spanMomentFormat)));
        return std::nullopt;
    }
    return options;
}

// "0:05", "1:02:03"
QString clockText(double seconds) {
    // Rounding the total before splitting it carries correctly: 59.6 becomes 60 and prints as
    // "1:00", never as "0:60".
    const long long whole = std::llround(seconds);
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg((whole / 60) % 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
    // Minutes are padded only when an hour stands before them: 3723 seconds give "2:03", widened
    // to "02:03", and so "1:02:03".
    return whole >= 3600
               ? QStringLiteral("%1:%2").arg(whole / 3600).arg(minutesAndSeconds.rightJustified(5, u'0'))
               : minutesAndSeconds;
}

// A range that starts at or after the video's end selects nothing: a bad argument, refused before
// anything is exported (one that only runs past the end is cut at it).
QString rangeRefusal(const ExportVideoState& state) {
    // The composer works on a copy, so measuring the video leaves the state of the real export as
    // it was.
    ExportVideoState measured = state;
    ExportComposer composer(measured);
    // This composition is built only to learn how long the chosen camera's video is; nothing is
    // written from it.
    ExportTracks tracks = composer.makeExportComposition(measured.currentlyPlayingVideo);
    const std::optional<std::int64_t> ticks = composer.loadExportAssets(tracks.trackMap);
    // With no known length there is nothing to compare against, so no range is refused here and
    // the export itself goes ahead. The test also keeps the division below from dividing by zero.
    if (!ticks || measured.defaultTimescale <= 0) {
        return {};
    }
    // Ticks divided by ticks per second: 600000 ticks at 10000 per second are 60 seconds.
    const double seconds = double(*ticks) / measured.defaultTimescale;
    for (const SecondsRange& range : state.selectedRanges) {
        // Only the start counts. In a video of 60 seconds, 60-70 is refused while 50-70 passes.
        // The first bad range in the given order is the one reported.
        if (range.lower >= seconds) {
            return QStringLiteral("the range %1-%2 lies past the video's end (%3)")
                .arg(range.lower)
                .arg(range.upper)
                .arg(clockText(seconds));
        }
    }
    return {};
}

// The minutes of the span in the folder; none, having said why, when nothing was recorded then.
std::optional<std::vector<SpanMinute>> findSpan(const ExportOptions& options) {
    const QFileInfo info(options.folder);
    if (!info.isDir()) {
        std::fprintf(stderr, "camdeck-cli export: %s: %s\n", printable(options.folder).constData(),
                     info.exists() ? "not a directory" : "no such folder");
        return std::nullopt;
    }
    VideoListController list;
    LibraryScan scan(list);
    scan.currentTeslaCamFolder = info.absoluteFilePath();
    // The scan fills the list before it returns, so the content can be read on the next line.
    scan.scanFolder();
    std::vector<SpanMinute> span = spanMinutes(list.content(), options.from, options.to);
    // runExportCommand takes the front of the returned span without checking, so an empty one must
    // never leave this function.
    if (span.empty()) {
        std::fprintf(stderr, "camdeck-cli export: nothing recorded from %s to %s in %s\n",
                     qPrintable(options.from.toString(spanMomentFormat)),
                     qPrintable(options.to.toString(spanMomentFormat)),
                     printable(options.folder).constData());
        return std::nullopt;
    }
    return span;
}

} // namespace

int runExportCommand(const QStringList& arguments) {
    // Looked for before parsing, so help is printed even when the other arguments are wrong or
    // incomplete. Asked for, the usage goes to stdout with status 0; after an error it goes to
    // stderr.
    if (arguments.contains(QLatin1StringView("--help")) || arguments.contains(QLatin1StringView("-h"))) {
        std::fputs(exportUsage, stdout);
        return 0;
    }
    const auto options = parseOptions(arguments);
    if (!options) {
        std::fputs(exportUsage, stderr);
        return usageExitStatus;
    }
    const QFileInfo out(options->out);
    // The movie itself need not exist, but its folder must: it is not created here.
    if (!QFileInfo(out.absolutePath()).isDir()) {
        std::fprintf(stderr, "camdeck-cli export: %s: no such folder\n",
                     printable(out.absolutePath()).constData());
        return usageExitStatus;
    }
    // Set before the folder is scanned, so that the scan's own messages already follow the choice.
    if (options->verbose) {
        verboseDiagnostics();
    } else {
        quietDiagnostics();
    }
    // Stays empty for a single video; the destination check below tells the two cases apart by
    // that.
    std::vector<SpanMinute> span;
    TableRowPtr row;
    // parseOptions has made sure that without --video both ends of the span are present.
    if (options->video.isEmpty()) {
        auto found = findSpan(*options);
        if (!found)
            return usageExitStatus;
        span = std::move(*found);
        // The video of the first minute stands in as the current row for the whole span.
        row = span.front().row;
    } else {
        row = findVideo(QStringLiteral("export"), options->folder, options->video);
    }
    // findVideo has already printed why there is no row.
    if (!row) {
        return usageExitStatus;
    }
    // A span writes over none of the files of any video it takes minutes from.
    for (const TableRowPtr& source : span.empty() ? std::vector<TableRowPtr>{row} : spanRows(span)) {
        // Every source video is checked before the export starts, and the first refusal ends the
        // command.
        if (const QString refusal =
                exportDestinationRefusal(out.absoluteFilePath(), *source, options->folder);
            !refusal.isEmpty()) {
            std::fprintf(stderr, "camdeck-cli export: %s\n", printable(refusal).constData());
            return usageExitStatus;
        }
    }

    // Declared before the exporter that is built from it, so it outlives it. The list of
    // unreadable files is read back from this object when the export completes.
    ExportVideoState state;
    state.currentRow = row;
    // Moves the minutes out, so the destination check above, which still needs them, has to come
    // first.
    state.span = std::move(span);
    // Despite its name, this field receives the camera choice, which may be all of them.
    state.currentlyPlayingVideo = options->camera;
    state.selectedRanges = options->ranges;
    state.frameRate = options->frameRate;
    state.speed = options->speed;
    state.layout = options->layout;
    state.telemetryFile = options->telemetryFile;
    state.sizeName = options->size;
    // The overlay is made from the composition handed to it when it is called, and the speed unit
    // follows the locale at that time. Without --overlay the function stays unset.
    if (options->overlay)
        state.frameOverlay = [](const media::Composition& composition) {
            return telemetry::makeBurnInFrameOverlay(composition, telemetry::speedUnitForLocale(QLocale()));
        };
    if (!options->ranges.empty()) {
        state.scrubberDuration = media::MediaTime(0, 10000); // only its time scale is used
        if (const QString refusal = rangeRefusal(state); !refusal.isEmpty()) {
            std::fprintf(stderr, "camdeck-cli export: %s\n", printable(refusal).constData());
            return usageExitStatus;
        }
    }

    // Failure is the starting value, so a loop that ends without finish() having run is not
    // reported as a success.
    int exitStatus = failureExitStatus;
    ProgressOutput progress(QStringLiteral("Exporting ") + out.fileName());
    TranscodeController transcoder;
    ExportController exporter(state);
    // The single way to end the command. It closes the progress line first so that the message
    // starts on a line of its own, and stores the status because the return value of exec() is not
    // used.
    auto finish = [&](int status, const QString& message) {
        progress.finish();
        if (!message.isEmpty()) {
            std::fprintf(stderr, "camdeck-cli export: %s\n", printable(message).constData());
        }
        exitStatus = status;
        QCoreApplication::exit(status);
    };

    ExportCallbacks exportCallbacks;
    exportCallbacks.showProgressSheet = [&](const QString& status) {
        progress.setLabel(status);
        progress.setPercent(0);
    };
    exportCallbacks.setProgress = [&](double percent) { progress.setPercent(percent); };
    exportCallbacks.nothingToExport = [&] {
        // The exporter is told to stop before the loop is asked to end; the command counts as
        // failed.
        exporter.cancelExport();
        finish(failureExitStatus, QStringLiteral("no camera files to export in %1").arg(row->url));
    };
    exportCallbacks.transcodeForExport = [&](const std::vector<QString>& sources) {
        // Closes the bar of the failed attempt before the notice is printed. finish() is not
        // called, so the event loop keeps running for the re-encoding and the second try.
        progress.finish();
        std::fputs("camdeck-cli export: the export failed; re-encoding its footage and trying again\n",
                   stderr);
        transcoder.transcodeForExport(sources);
    };
    exportCallbacks.telemetryFileEnded = [&](telemetry::SidecarOutcome outcome, const QString& error) {
        // A missing telemetry file only earns a warning: exportEnded alone decides the exit status
        // of the movie.
        if (outcome != telemetry::SidecarOutcome::written)
            std::fprintf(stderr, "camdeck-cli export: warning: no telemetry file: %s\n",
                         printable(error).constData());
    };
    exportCallbacks.exportEnded = [&](ExportOutcome outcome, const QString& error) {
        switch (outcome) {
        case ExportOutcome::completed:
            // Damaged footage does not fail the export; each such file is named and the status is
            // still success.
            for (const QString& file : state.unreadableFiles) {
                std::fprintf(stderr,
                             "camdeck-cli export: warning: %s could not be read; its tile shows it as "
                             "damaged for its minute\n",
                             printable(file).constData());
            }
            // Brings the bar to its end before finish() closes the line.
            progress.setPercent(100);
            finish(successExitStatus, {});
            // Messages and progress go to stderr, so a script can capture the movie's path from
            // stdout.
            std::fprintf(stdout, "%s\n", printable(out.absoluteFilePath()).constData());
            break;
        case ExportOutcome::failed:
            finish(failureExitStatus, QStringLiteral("export failed: %1").arg(error));
            break;
        case ExportOutcome::cancelled:
            finish(failureExitStatus, QStringLiteral("export cancelled"));
            break;
        }
    };
    exporter.setCallbacks(exportCallbacks);

    TranscodeCallbacks transcodeCallbacks;
    transcodeCallbacks.showProgressSheet = [&] {
        progress.setLabel(QStringLiteral("Transcoding..."));
        progress.setPercent(0);
    };
    transcodeCallbacks.setStatus = [&](const QString& status) { progress.setLabel(status); };
    transcodeCallbacks.setProgress = [&](double percent) { progress.setPercent(percent); };
    transcodeCallbacks.startExport = [&](const std::vector<QString>& written) {
        progress.finish();
        // The second try: the exporter runs again on the files the transcoder has written.
        exporter.exportTranscoded(written);
    };
    transcodeCallbacks.batchEnded = [&](const TranscodeBatchResult& result) {
        // Cancellation is tested first, so it is reported as such even if the result also carries
        // a message. A batch with neither does not end the command here, because startExport
        // carries on with it.
        if (result.cancelled) {
            finish(failureExitStatus, QStringLiteral("export cancelled while re-encoding"));
        } else if (!result.message.isEmpty()) {
            finish(failureExitStatus, QStringLiteral("export failed: %1").arg(result.message));
        }
    };
    transcoder.setCallbacks(transcodeCallbacks);

    onInterrupt([&] {
        // Only one of the two is at work at a time, so the interrupt goes to the transcoder while
        // it runs and otherwise to the exporter. Neither branch quits the loop itself; that is
        // left to the callbacks, which call finish().
        if (transcoder.isRunning()) {
            transcoder.cancelTranscodeProgressButtonClick();
        } else {
            exporter.cancelExport();
        }
    });

    // Queued so that the export starts inside the event loop. QCoreApplication::exit() has no
    // effect before exec() is entered, so a failure reported at once from a direct call would be
    // lost and the loop would go on waiting.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { exporter.exportTo(out.absoluteFilePath(), options->preset); },
        Qt::QueuedConnection);
    QCoreApplication::exec();
    std::fflush(stdout);
    // The status stored by finish(), not the one exec() returned.
    return exitStatus;
}

} // namespace camdeck::cli
