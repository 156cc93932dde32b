// SPDX-License-Identifier: GPL-3.0-or-later
// camdeck-cli telemetry FOLDER --video URL [--camera CAMERA] [options]
// camdeck-cli telemetry --file MOVIE [options]
//   options: [--format csv|gpx|json] [--out FILE] [--time-zone ZONE]
// Writes the car's telemetry of one video, or of one movie (a camera file, a re-encoded one or an
// export): CSV rows per frame, a GPX track or JSON, to standard output or FILE. Times are UTC: the
// car's stamps are read in the zone at the GPS position, else in ZONE, else in this computer's zone.
// Exit 0; 1 when there is no telemetry (or FILE cannot be written); 2 on bad arguments.
#include "Commands.h"
#include "JobProgress.h"
#include "TerminalText.h"
#include "library/MinuteList.h"
#include "telemetry/MovieTelemetry.h"
#include "telemetry/StampZone.h"
#include "telemetry/TelemetryCache.h"
#include "telemetry/TelemetryFormats.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <optional>

namespace camdeck::cli {

namespace {

// Reads the telemetry of one movie file or of one video in a footage folder and writes it in the
// chosen format. runTelemetryCommand checks the output folder, then either hands over to
// runForMovie or looks up the video, lists its minutes and builds one track from them. Both ways
// refuse an output path that names one of their inputs, stop with the failure status when the
// track holds no telemetry, and end in writeResult.
const char* const telemetryUsage =
    "usage: camdeck-cli telemetry FOLDER --video URL [--camera CAMERA] [OPTIONS]\n"
    "       camdeck-cli telemetry --file MOVIE [OPTIONS]\n"
    "  OPTIONS: [--format csv|gpx|json] [--out FILE] [--time-zone ZONE]\n"
    "  CAMERA: front, back, left_repeater (or left), right_repeater (or right), left_pillar, right_pillar\n"
    "  ZONE: an IANA name such as Europe/Berlin, for stamps of footage without a GPS position\n";

// After parseOptions either `file` is set and folder, video and camera are not, or both folder and
// video are set. An empty `out` means standard output.
struct TelemetryOptions {
    QString folder;
    QString video;
    QString file;
    std::optional<QTimeZone> timeZone;
    std::optional<Camera> camera;
    telemetry::TelemetryFileFormat format = telemetry::TelemetryFileFormat::csv;
    QString out;
};

// The file-name part of a camera ("left_repeater"), or the short "left" and "right".
std::optional<Camera> parseCameraName(const QString& text) {
    // A name that maps to Camera::all counts as unknown, so --camera either names one camera or
    // fails.
    const std::optional<Camera> camera = cameraOfName(text);
    return camera == Camera::all ? std::nullopt : camera;
}

// Returns false so that a bool function can print its message and give up in one statement;
// callers with another return type ignore the result.
bool fail(const char* message, const QString& value = {}) {
    std::fprintf(stderr, "camdeck-cli telemetry: %s%s\n", message, printable(value).constData());
    return false;
}

// Written under a temporary name and renamed when complete.
bool writeOut(const QString& path, const QByteArray& bytes) {
    // Nothing appears at `path` before commit() succeeds. After a failed or short write the
    // temporary file is dropped, and a file that was already there keeps its content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail("cannot write ", path + QStringLiteral(": ") + file.errorString());
    return true;
}

// Moves `i` onto the value, so the caller's loop goes on behind it: "--video" at 1 leaves `i` at
// 2, and the loop continues with 3. The value is taken as it is, even when it starts with a dash.
bool parseOption(const QStringList& arguments, qsizetype& i, TelemetryOptions& options) {
    const QString& argument = arguments[i];
    if (i + 1 >= arguments.size())
        return fail("needs a value: ", argument);
    const QString& value = arguments[++i];
    if (argument == QLatin1StringView("--video")) {
        options.video = value;
    } else if (argument == QLatin1StringView("--file")) {
        options.file = value;
    } else if (argument == QLatin1StringView("--time-zone")) {
        // An unknown name gives an invalid QTimeZone rather than an error, hence the check right
        // after it.
        options.timeZone = QTimeZone(value.toUtf8());
        if (!options.timeZone->isValid())
            return fail("unknown time zone ", value);
    } else if (argument == QLatin1StringView("--out")) {
        options.out = value;
    } else if (argument == QLatin1StringView("--camera")) {
        options.camera = parseCameraName(value);
        if (!options.camera)
            return fail("unknown camera ", value);
    } else {
        // This branch stands for --format without testing the name. It relies on the caller
        // passing only the names in its `valued` list, so a name added there needs a branch of its
        // own here.
        const auto format = telemetry::telemetryFileFormatNamed(value);
        if (!format)
            return fail("unknown format ", value);
        options.format = *format;
    }
    return true;
}

std::optional<TelemetryOptions> parseOptions(const QStringList& arguments) {
    TelemetryOptions options;
    bool haveFolder = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        static const QStringList valued{"--video", "--out", "--camera", "--format", "--file", "--time-zone"};
        if (valued.contains(argument)) {
            if (!parseOption(arguments, i, options))
                return std::nullopt;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            fail("unknown option ", argument);
            return std::nullopt;
        } else if (haveFolder) {
            fail("only one FOLDER may be given");
            return std::nullopt;
        } else {
            options.folder = argument;
            haveFolder = true;
        }
    }
    // The two forms are told apart by content: an empty value for --file counts as not given, and
    // FOLDER and --video are then required.
    if (!options.file.isEmpty()) {
        if (haveFolder || !options.video.isEmpty() || options.camera) {
            fail("--file reads one movie: no FOLDER, --video or --camera with it");
            return std::nullopt;
        }
        return options;
    }
    if (!haveFolder || options.video.isEmpty()) {
        fail("FOLDER and --video (or --file) are required");
        return std::nullopt;
    }
    return options;
}

QByteArray formatted(const telemetry::VideoTelemetry& track, const TelemetryOptions& options) {
    return telemetry::telemetryFile(track, options.format, telemetry::stampZoneOf(track, options.timeZone));
}

// Both are made absolute first, so "a.mp4" matches the full path of the same file in the current
// folder. Only the paths are compared, so an output file need not exist yet.
bool samePath(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Both callers have checked hasTelemetry() before, so an output file is not created or replaced
// for a track without telemetry.
int writeResult(const telemetry::VideoTelemetry& track, const TelemetryOptions& options) {
    const QByteArray bytes = formatted(track, options);
    if (options.out.isEmpty()) {
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        std::fflush(stdout);
        return successExitStatus;
    }
    return writeOut(options.out, bytes) ? successExitStatus : failureExitStatus;
}

int runForMovie(const TelemetryOptions& options) {
    if (!QFileInfo(options.file).isFile()) {
        fail("no such file: ", options.file);
        return usageExitStatus;
    }
    // Has to come before the write, because the commit in writeOut would put the telemetry in the
    // movie's place.
    if (!options.out.isEmpty() && samePath(options.out, options.file)) {
        fail("will not overwrite the movie: ", options.out);
        return usageExitStatus;
    }
    const telemetry::VideoTelemetry track =
        telemetry::movieTelemetry(options.file, telemetry::TelemetryCache::shared());
    if (!track.hasTelemetry()) {
        fail("no telemetry in ", options.file);
        return failureExitStatus;
    }
    return writeResult(track, options);
}

// Looks through the files of all listed minutes. That list is made without regard to --camera, so
// the check is not limited to the chosen camera's files.
bool isCameraFile(const QString& path, const std::vector<telemetry::TelemetryMinute>& minutes) {
    for (const auto& minute : minutes)
        for (const auto& file : minute.files)
            if (samePath(file.path, path))
                return true;
    return false;
}

} // namespace

int runTelemetryCommand(const QStringList& arguments) {
    const auto options = parseOptions(arguments);
    if (!options) {
        std::fputs(telemetryUsage, stderr);
        return usageExitStatus;
    }
    // Tests the parent folder before the lookup and the reading, so a mistyped path fails early.
    // For "out.csv" that is the current folder, for "x/out.csv" it is x.
    if (!options->out.isEmpty() && !QFileInfo(QFileInfo(options->out).absolutePath()).isDir()) {
        fail("no such folder: ", QFileInfo(options->out).absolutePath());
        return usageExitStatus;
    }
    quietDiagnostics();
    if (!options->file.isEmpty())
        return runForMovie(*options);
    // findVideo has already printed why it found nothing.
    const TableRowPtr row = findVideo(QStringLiteral("telemetry"), options->folder, options->video);
    if (!row)
        return usageExitStatus;
    // A row without a minute list goes on with no minutes instead of stopping here; the
    // hasTelemetry() check below settles the result.
    const auto list = minuteList(*row);
    const auto minutes = list ? telemetry::telemetryMinutes(minuteFolder(*row), *list)
                              : std::vector<telemetry::TelemetryMinute>{};
    if (!options->out.isEmpty() && isCameraFile(options->out, minutes)) {
        fail("will not overwrite a camera file: ", options->out);
        return usageExitStatus;
    }
    const telemetry::VideoTelemetry track =
        telemetry::buildVideoTelemetry(minutes, telemetry::TelemetryCache::shared(), options->camera);
    if (!track.hasTelemetry()) {
        fail("no telemetry in ", row->url);
        return failureExitStatus;
    }
    return writeResult(track, *options);
}

} // namespace camdeck::cli
