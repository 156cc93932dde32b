// SPDX-License-Identifier: GPL-3.0-or-later
// camdeck-cli telemetry FOLDER --video URL [--camera CAMERA] [--format csv|gpx|json] [--out FILE]
// Writes the car's telemetry of one video: CSV rows per frame, a GPX track or JSON, to standard
// output or FILE. Exit 0; 1 when the video carries no telemetry (or FILE cannot be written); 2 on bad
// arguments.
#include "Commands.h"
#include "JobProgress.h"
#include "library/MinuteList.h"
#include "telemetry/TelemetryCache.h"
#include "telemetry/TelemetryFormats.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <optional>

namespace camdeck::cli {

namespace {

const char* const telemetryUsage =
    "usage: camdeck-cli telemetry FOLDER --video URL [--camera CAMERA] [--format csv|gpx|json]\n"
    "                             [--out FILE]\n"
    "  CAMERA: front, back, left_repeater (or left), right_repeater (or right), left_pillar, right_pillar\n";

enum class TelemetryFormat { csv, gpx, json };

struct TelemetryOptions {
    QString folder;
    QString video;
    std::optional<Camera> camera;
    TelemetryFormat format = TelemetryFormat::csv;
    QString out;
};

// The file-name part of a camera ("left_repeater"), or the short "left" and "right".
std::optional<Camera> parseCameraName(const QString& text) {
    if (text == u"left")
        return Camera::left;
    if (text == u"right")
        return Camera::right;
    return cameraOfFileName(text);
}

std::optional<TelemetryFormat> parseFormat(const QString& text) {
    const std::pair<const char*, TelemetryFormat> names[] = {
        {"csv", TelemetryFormat::csv}, {"gpx", TelemetryFormat::gpx}, {"json", TelemetryFormat::json}};
    for (const auto& [name, format] : names)
        if (text == QLatin1StringView(name))
            return format;
    return std::nullopt;
}

bool fail(const char* message, const QString& value = {}) {
    std::fprintf(stderr, "camdeck-cli telemetry: %s%s\n", message, qPrintable(value));
    return false;
}

bool parseOption(const QStringList& arguments, qsizetype& i, TelemetryOptions& options) {
    const QString& argument = arguments[i];
    if (i + 1 >= arguments.size())
        return fail("needs a value: ", argument);
    const QString& value = arguments[++i];
    if (argument == QLatin1StringView("--video")) {
        options.video = value;
    } else if (argument == QLatin1StringView("--out")) {
        options.out = value;
    } else if (argument == QLatin1StringView("--camera")) {
        options.camera = parseCameraName(value);
        if (!options.camera)
            return fail("unknown camera ", value);
    } else {
        const auto format = parseFormat(value);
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
        if (argument == QLatin1StringView("--video") || argument == QLatin1StringView("--out") ||
            argument == QLatin1StringView("--camera") || argument == QLatin1StringView("--format")) {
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
    if (!haveFolder || options.video.isEmpty()) {
        fail("FOLDER and --video are required");
        return std::nullopt;
    }
    return options;
}

QByteArray formatted(const telemetry::VideoTelemetry& track, TelemetryFormat format) {
    switch (format) {
    case TelemetryFormat::gpx:
        return telemetry::telemetryGpx(track);
    case TelemetryFormat::json:
        return telemetry::telemetryJson(track);
    case TelemetryFormat::csv:
        break;
    }
    return telemetry::telemetryCsv(track);
}

bool isCameraFile(const QString& path, const std::vector<telemetry::TelemetryMinute>& minutes) {
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const auto& minute : minutes)
        for (const auto& file : minute.files)
            if (QFileInfo(file.path).absoluteFilePath() == wanted)
                return true;
    return false;
}

// Written under a temporary name and renamed when complete.
bool writeOut(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail("cannot write ", path + QStringLiteral(": ") + file.errorString());
    return true;
}

} // namespace

int runTelemetryCommand(const QStringList& arguments) {
    const auto options = parseOptions(arguments);
    if (!options) {
        std::fputs(telemetryUsage, stderr);
        return usageExitStatus;
    }
    if (!options->out.isEmpty() && !QFileInfo(QFileInfo(options->out).absolutePath()).isDir()) {
        fail("no such folder: ", QFileInfo(options->out).absolutePath());
        return usageExitStatus;
    }
    quietDiagnostics();
    const TableRowPtr row = findVideo(QStringLiteral("telemetry"), options->folder, options->video);
    if (!row)
        return usageExitStatus;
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
    const QByteArray bytes = formatted(track, options->format);
    if (options->out.isEmpty()) {
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        std::fflush(stdout);
        return successExitStatus;
    }
    return writeOut(options->out, bytes) ? successExitStatus : failureExitStatus;
}

} // namespace camdeck::cli
